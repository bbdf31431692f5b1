-- Palmarès reference server schema. Applied at start with IF NOT EXISTS, so an
-- existing database file keeps its data.

CREATE TABLE IF NOT EXISTS centers (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  icon TEXT NOT NULL DEFAULT '',
  enabled INTEGER NOT NULL DEFAULT 1,
  owner_id INTEGER
);

CREATE TABLE IF NOT EXISTS units (
  id INTEGER PRIMARY KEY,
  center_id INTEGER REFERENCES centers(id),
  name TEXT NOT NULL,
  icon TEXT NOT NULL DEFAULT '',
  enabled INTEGER NOT NULL DEFAULT 1,
  owner_id INTEGER
);

CREATE TABLE IF NOT EXISTS jobs (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  enabled INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE IF NOT EXISTS teams (
  id INTEGER PRIMARY KEY,
  unit_id INTEGER REFERENCES units(id),
  job_id INTEGER REFERENCES jobs(id),
  name TEXT NOT NULL,
  icon TEXT NOT NULL DEFAULT '',
  enabled INTEGER NOT NULL DEFAULT 1,
  owner_id INTEGER
);

CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  password_hash TEXT,              -- NULL: the account cannot log in
  email TEXT NOT NULL DEFAULT '',
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  pseudo TEXT NOT NULL DEFAULT '',
  role INTEGER NOT NULL DEFAULT 1,
  tag TEXT NOT NULL DEFAULT '',
  team_id INTEGER REFERENCES teams(id),
  job_id INTEGER REFERENCES jobs(id),
  birthday TEXT NOT NULL DEFAULT '',
  enabled INTEGER NOT NULL DEFAULT 1,
  coins INTEGER NOT NULL DEFAULT 0 CHECK (coins >= 0),
  green_tokens INTEGER NOT NULL DEFAULT 0 CHECK (green_tokens >= 0),
  blue_tokens INTEGER NOT NULL DEFAULT 0 CHECK (blue_tokens >= 0),
  red_tokens INTEGER NOT NULL DEFAULT 0 CHECK (red_tokens >= 0),
  purple_tokens INTEGER NOT NULL DEFAULT 0 CHECK (purple_tokens >= 0),
  gold_tokens INTEGER NOT NULL DEFAULT 0 CHECK (gold_tokens >= 0),
  mein_team INTEGER,
  mein_unit INTEGER,
  mein_center INTEGER,
  nb_boosters INTEGER NOT NULL DEFAULT 0 CHECK (nb_boosters >= 0),
  challenge_budget INTEGER NOT NULL DEFAULT 0,
  nb_owned INTEGER NOT NULL DEFAULT 0,
  avatar_thumbnail TEXT NOT NULL DEFAULT '',
  gender INTEGER NOT NULL DEFAULT 0,
  eyes_color TEXT NOT NULL DEFAULT '4A3B2A',
  hair_color TEXT NOT NULL DEFAULT '2B1B10',
  mouth_color TEXT NOT NULL DEFAULT 'B5524A'
);
CREATE INDEX IF NOT EXISTS players_team ON players(team_id);

-- Session tokens are kept only as SHA-256 digests.
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  created TEXT NOT NULL
);

-- Wrong current passwords given to a profile change, in seconds since the epoch: five within
-- 15 minutes hold further changes back.
CREATE TABLE IF NOT EXISTS password_failures (
  player_id INTEGER NOT NULL REFERENCES players(id),
  at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS password_failures_player ON password_failures(player_id, at);

CREATE TABLE IF NOT EXISTS gauges (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  short_description TEXT NOT NULL DEFAULT '',
  resolution INTEGER NOT NULL DEFAULT 1,
  resolution_days INTEGER NOT NULL DEFAULT 1,
  icon TEXT NOT NULL DEFAULT '',
  priority INTEGER NOT NULL DEFAULT 0,
  primary_rank INTEGER NOT NULL DEFAULT 0,
  secondary_rank INTEGER NOT NULL DEFAULT 0,
  ratio_multiplier REAL NOT NULL DEFAULT 1,
  ratio_multiplier_2 REAL NOT NULL DEFAULT 1,
  ratio_multiplier_3 REAL NOT NULL DEFAULT 1,
  ratio_multiplier_4 REAL NOT NULL DEFAULT 1,
  total_multiplier REAL NOT NULL DEFAULT 1,
  total_multiplier_2 REAL NOT NULL DEFAULT 1,
  total_multiplier_3 REAL NOT NULL DEFAULT 1,
  total_multiplier_4 REAL NOT NULL DEFAULT 1,
  enabled INTEGER NOT NULL DEFAULT 1,
  battle_type INTEGER NOT NULL DEFAULT 0,
  start_date TEXT,                  -- 'YYYY-MM-DD' or NULL
  end_date TEXT,
  token_multiplier INTEGER NOT NULL DEFAULT 1,
  -- Daily objective thresholds of one player, red lowest, gold highest.
  objective_red REAL NOT NULL DEFAULT 0,
  objective_green REAL NOT NULL DEFAULT 0,
  objective_blue REAL NOT NULL DEFAULT 0,
  objective_purple REAL NOT NULL DEFAULT 0,
  objective_gold REAL NOT NULL DEFAULT 0,
  -- Daily minimum total per column for a result to count.
  min_total INTEGER NOT NULL DEFAULT 0,
  min_total_2 INTEGER NOT NULL DEFAULT 0,
  min_total_3 INTEGER NOT NULL DEFAULT 0,
  min_total_4 INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS gauge_criteria (
  id INTEGER PRIMARY KEY,
  gauge_id INTEGER NOT NULL REFERENCES gauges(id),
  position INTEGER NOT NULL DEFAULT 0,
  display INTEGER NOT NULL,
  column_index INTEGER NOT NULL DEFAULT 0,
  criterion_type INTEGER NOT NULL,
  criterion_value REAL NOT NULL DEFAULT 0,
  explain INTEGER NOT NULL DEFAULT 1,
  explain_mode INTEGER NOT NULL DEFAULT 0,
  label TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS gauge_criteria_gauge ON gauge_criteria(gauge_id, position);

-- Which gauges apply to which job; tag is the activity label of the pair.
CREATE TABLE IF NOT EXISTS gauge_jobs (
  gauge_id INTEGER NOT NULL REFERENCES gauges(id),
  job_id INTEGER NOT NULL REFERENCES jobs(id),
  tag TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (gauge_id, job_id)
);

-- One row per player, gauge and day; four value/total columns.
CREATE TABLE IF NOT EXISTS gauge_values (
  gauge_id INTEGER NOT NULL,
  day TEXT NOT NULL,                -- 'YYYY-MM-DD'
  player_id INTEGER NOT NULL,
  value REAL NOT NULL DEFAULT 0,
  total REAL NOT NULL DEFAULT 0,
  value_2 REAL NOT NULL DEFAULT 0,
  total_2 REAL NOT NULL DEFAULT 0,
  value_3 REAL NOT NULL DEFAULT 0,
  total_3 REAL NOT NULL DEFAULT 0,
  value_4 REAL NOT NULL DEFAULT 0,
  total_4 REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (gauge_id, day, player_id)
) WITHOUT ROWID;

CREATE TABLE IF NOT EXISTS pokes (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  trigger_name TEXT NOT NULL DEFAULT '',
  image TEXT NOT NULL DEFAULT ''
);

CREATE TABLE IF NOT EXISTS player_pokes (
  player_id INTEGER NOT NULL REFERENCES players(id),
  poke_id INTEGER NOT NULL REFERENCES pokes(id),
  PRIMARY KEY (player_id, poke_id)
);

CREATE TABLE IF NOT EXISTS conversations (
  id INTEGER PRIMARY KEY,
  target_type TEXT NOT NULL,        -- player, team, unit, center
  target_id INTEGER NOT NULL,
  creator_id INTEGER NOT NULL REFERENCES players(id),
  read_only INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS conversation_members (
  conversation_id INTEGER NOT NULL REFERENCES conversations(id),
  player_id INTEGER NOT NULL REFERENCES players(id),
  last_read_id INTEGER NOT NULL DEFAULT 0,
  hidden INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (conversation_id, player_id)
);
CREATE INDEX IF NOT EXISTS conversation_members_player ON conversation_members(player_id);

CREATE TABLE IF NOT EXISTS messages (
  id INTEGER PRIMARY KEY,
  conversation_id INTEGER NOT NULL REFERENCES conversations(id),
  sender_id INTEGER NOT NULL REFERENCES players(id),
  text TEXT NOT NULL,
  date TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS messages_conversation ON messages(conversation_id, id);

-- Player battles (kind 'player') and team battles (kind 'team') share one id space.
CREATE TABLE IF NOT EXISTS battles (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  challenger_player_id INTEGER,
  challenged_player_id INTEGER,
  challenger_team_id INTEGER,
  challenged_team_id INTEGER,
  gauge_id INTEGER NOT NULL REFERENCES gauges(id),
  status INTEGER NOT NULL DEFAULT 0,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  winner INTEGER NOT NULL DEFAULT 0,
  challenger_value REAL NOT NULL DEFAULT 0,
  challenger_total_value REAL,
  challenged_value REAL NOT NULL DEFAULT 0,
  challenged_total_value REAL,
  sent_time TEXT NOT NULL,
  responded_time TEXT,
  resolved_time TEXT,
  token INTEGER,
  masked_by_challenger INTEGER NOT NULL DEFAULT 0,
  masked_by_challenged INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS challenges (
  id INTEGER PRIMARY KEY,
  target_type TEXT NOT NULL,        -- player, team, unit, center, national
  target_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  creator_id INTEGER NOT NULL REFERENCES players(id),
  type INTEGER NOT NULL DEFAULT 0,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  resolved_time TEXT,
  max_winners INTEGER NOT NULL DEFAULT 0,
  objective INTEGER NOT NULL DEFAULT 0,
  reward TEXT NOT NULL DEFAULT '',
  coin_reward INTEGER NOT NULL DEFAULT 0,
  player_coin_reward INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS challenge_gauges (
  challenge_id INTEGER NOT NULL REFERENCES challenges(id),
  gauge_id INTEGER NOT NULL REFERENCES gauges(id),
  PRIMARY KEY (challenge_id, gauge_id)
);

CREATE TABLE IF NOT EXISTS challenge_masks (
  challenge_id INTEGER NOT NULL REFERENCES challenges(id),
  player_id INTEGER NOT NULL REFERENCES players(id),
  PRIMARY KEY (challenge_id, player_id)
);

CREATE TABLE IF NOT EXISTS challenge_winners (
  challenge_id INTEGER NOT NULL REFERENCES challenges(id),
  player_id INTEGER NOT NULL REFERENCES players(id),
  PRIMARY KEY (challenge_id, player_id)
);

-- Monthly roll-up of gauge_values, kept in step by the triggers below: a period's whole months
-- are summed from here and only its partial months from the daily rows.
CREATE TABLE IF NOT EXISTS gauge_months (
  gauge_id INTEGER NOT NULL,
  month TEXT NOT NULL,              -- 'YYYY-MM-01'
  player_id INTEGER NOT NULL,
  value REAL NOT NULL DEFAULT 0,
  total REAL NOT NULL DEFAULT 0,
  value_2 REAL NOT NULL DEFAULT 0,
  total_2 REAL NOT NULL DEFAULT 0,
  value_3 REAL NOT NULL DEFAULT 0,
  total_3 REAL NOT NULL DEFAULT 0,
  value_4 REAL NOT NULL DEFAULT 0,
  total_4 REAL NOT NULL DEFAULT 0,
  nb_rows INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (gauge_id, month, player_id)
) WITHOUT ROWID;

CREATE TRIGGER IF NOT EXISTS gauge_values_rollup_insert AFTER INSERT ON gauge_values BEGIN
  INSERT INTO gauge_months(gauge_id, month, player_id, value, total, value_2, total_2, value_3, total_3, value_4,
                           total_4, nb_rows)
  VALUES (NEW.gauge_id, substr(NEW.day, 1, 8) || '01', NEW.player_id, NEW.value, NEW.total, NEW.value_2,
          NEW.total_2, NEW.value_3, NEW.total_3, NEW.value_4, NEW.total_4, 1)
  ON CONFLICT(gauge_id, month, player_id) DO UPDATE SET
    value = value + excluded.value, total = total + excluded.total,
    value_2 = value_2 + excluded.value_2, total_2 = total_2 + excluded.total_2,
    value_3 = value_3 + excluded.value_3, total_3 = total_3 + excluded.total_3,
    value_4 = value_4 + excluded.value_4, total_4 = total_4 + excluded.total_4,
    nb_rows = nb_rows + 1;
END;

CREATE TRIGGER IF NOT EXISTS gauge_values_rollup_delete AFTER DELETE ON gauge_values BEGIN
  UPDATE gauge_months SET
    value = value - OLD.value, total = total - OLD.total, value_2 = value_2 - OLD.value_2,
    total_2 = total_2 - OLD.total_2, value_3 = value_3 - OLD.value_3, total_3 = total_3 - OLD.total_3,
    value_4 = value_4 - OLD.value_4, total_4 = total_4 - OLD.total_4, nb_rows = nb_rows - 1
  WHERE gauge_id = OLD.gauge_id AND month = substr(OLD.day, 1, 8) || '01' AND player_id = OLD.player_id;
  DELETE FROM gauge_months
  WHERE gauge_id = OLD.gauge_id AND month = substr(OLD.day, 1, 8) || '01' AND player_id = OLD.player_id
    AND nb_rows <= 0;
END;

CREATE TRIGGER IF NOT EXISTS gauge_values_rollup_update AFTER UPDATE ON gauge_values BEGIN
  UPDATE gauge_months SET
    value = value - OLD.value, total = total - OLD.total, value_2 = value_2 - OLD.value_2,
    total_2 = total_2 - OLD.total_2, value_3 = value_3 - OLD.value_3, total_3 = total_3 - OLD.total_3,
    value_4 = value_4 - OLD.value_4, total_4 = total_4 - OLD.total_4, nb_rows = nb_rows - 1
  WHERE gauge_id = OLD.gauge_id AND month = substr(OLD.day, 1, 8) || '01' AND player_id = OLD.player_id;
  DELETE FROM gauge_months
  WHERE gauge_id = OLD.gauge_id AND month = substr(OLD.day, 1, 8) || '01' AND player_id = OLD.player_id
    AND nb_rows <= 0;
  INSERT INTO gauge_months(gauge_id, month, player_id, value, total, value_2, total_2, value_3, total_3, value_4,
                           total_4, nb_rows)
  VALUES (NEW.gauge_id, substr(NEW.day, 1, 8) || '01', NEW.player_id, NEW.value, NEW.total, NEW.value_2,
          NEW.total_2, NEW.value_3, NEW.total_3, NEW.value_4, NEW.total_4, 1)
  ON CONFLICT(gauge_id, month, player_id) DO UPDATE SET
    value = value + excluded.value, total = total + excluded.total,
    value_2 = value_2 + excluded.value_2, total_2 = total_2 + excluded.total_2,
    value_3 = value_3 + excluded.value_3, total_3 = total_3 + excluded.total_3,
    value_4 = value_4 + excluded.value_4, total_4 = total_4 + excluded.total_4,
    nb_rows = nb_rows + 1;
END;

-- Events and user properties posted by the client's analytics backend.
CREATE TABLE IF NOT EXISTS analytics_events (
  id INTEGER PRIMARY KEY,
  received TEXT NOT NULL,
  device_id TEXT NOT NULL DEFAULT '',
  event TEXT,                       -- NULL for a user property
  params TEXT NOT NULL DEFAULT '{}', -- the event's parameters as JSON
  user_property TEXT,
  value TEXT
);

-- Bumped by every write to what a ranking names and places (players' names, avatars and places;
-- teams, units, centres): the server keeps the organisation in memory while this stays put.
CREATE TABLE IF NOT EXISTS org_version (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  version INTEGER NOT NULL
);
INSERT OR IGNORE INTO org_version(id, version) VALUES (1, 0);

CREATE TRIGGER IF NOT EXISTS org_version_players_insert AFTER INSERT ON players BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_players_delete AFTER DELETE ON players BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_players_update
AFTER UPDATE OF first_name, last_name, avatar_thumbnail, team_id, job_id, tag, enabled, mein_team, mein_unit,
  mein_center, id ON players BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_teams_insert AFTER INSERT ON teams BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_teams_delete AFTER DELETE ON teams BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_teams_update AFTER UPDATE ON teams BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_units_insert AFTER INSERT ON units BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_units_delete AFTER DELETE ON units BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_units_update AFTER UPDATE ON units BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_centers_insert AFTER INSERT ON centers BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_centers_delete AFTER DELETE ON centers BEGIN
  UPDATE org_version SET version = version + 1;
END;
CREATE TRIGGER IF NOT EXISTS org_version_centers_update AFTER UPDATE ON centers BEGIN
  UPDATE org_version SET version = version + 1;
END;

-- The avatar catalogue: elements of types 0-5 (cloth, eyes, face, gadget, hair, mouth) and the
-- base parts 6-8 (body, base hair, head). A NULL gender is worn by both genders. Ids are unique
-- across types. A player may wear a free element, or one listed in player_elements.
CREATE TABLE IF NOT EXISTS avatar_elements (
  id INTEGER PRIMARY KEY,
  type INTEGER NOT NULL CHECK (type BETWEEN 0 AND 8),
  gender INTEGER CHECK (gender IN (0, 1)),
  name TEXT NOT NULL DEFAULT '',
  icon TEXT NOT NULL DEFAULT '',
  image TEXT NOT NULL DEFAULT '',
  cost INTEGER NOT NULL DEFAULT 0,
  can_buy INTEGER NOT NULL DEFAULT 0,
  can_win INTEGER NOT NULL DEFAULT 0,
  free INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS avatar_elements_type ON avatar_elements(type, gender);
-- One body of one gender in one skin colour (six upper-case hex digits).
CREATE TABLE IF NOT EXISTS avatar_bases (
  id INTEGER PRIMARY KEY,
  gender INTEGER NOT NULL CHECK (gender IN (0, 1)),
  color TEXT NOT NULL,
  body_id INTEGER NOT NULL REFERENCES avatar_elements(id),
  hair_id INTEGER NOT NULL REFERENCES avatar_elements(id),
  head_id INTEGER NOT NULL REFERENCES avatar_elements(id)
);
CREATE TABLE IF NOT EXISTS player_elements (
  player_id INTEGER NOT NULL REFERENCES players(id),
  element_id INTEGER NOT NULL REFERENCES avatar_elements(id),
  PRIMARY KEY (player_id, element_id)
);
-- The player's worn base and elements (gender and colours sit in players); no row, or a NULL
-- slot, is an incomplete avatar.
CREATE TABLE IF NOT EXISTS player_avatars (
  player_id INTEGER PRIMARY KEY REFERENCES players(id),
  base_id INTEGER REFERENCES avatar_bases(id),
  cloth_id INTEGER REFERENCES avatar_elements(id),
  eyes_id INTEGER REFERENCES avatar_elements(id),
  face_id INTEGER REFERENCES avatar_elements(id),
  gadget_id INTEGER REFERENCES avatar_elements(id),
  hair_id INTEGER REFERENCES avatar_elements(id),
  mouth_id INTEGER REFERENCES avatar_elements(id)
);

-- Visual themes. File columns are paths under the media folder; the themes endpoint answers
-- them as absolute addresses.
CREATE TABLE IF NOT EXISTS themes (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  color TEXT NOT NULL,              -- RRGGBB, the skin's tint
  background TEXT NOT NULL,
  background_dxt TEXT NOT NULL,
  spritesheet TEXT NOT NULL,
  spritesheet_dxt TEXT NOT NULL,
  datafile TEXT NOT NULL,
  icon TEXT NOT NULL
);

-- The themes a player owns. `seq` grows with each acquisition: the player's list keeps that
-- order, so an index stored by the client still names the same theme after a new one arrives.
CREATE TABLE IF NOT EXISTS player_themes (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL REFERENCES players(id),
  theme_id INTEGER NOT NULL REFERENCES themes(id),
  UNIQUE (player_id, theme_id)
);

-- Games. A prize's item is the element (type 3), theme (9) or poke (10) it grants; compensation
-- is the coins given instead when the player already owns that item. A stock-limited prize can
-- be drawn while its stock lasts.
CREATE TABLE IF NOT EXISTS prizes (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  type INTEGER NOT NULL CHECK (type BETWEEN 0 AND 11),
  icon TEXT NOT NULL DEFAULT '',     -- path under the media folder; '' for none
  quantity_min INTEGER NOT NULL CHECK (quantity_min >= 0),
  quantity_max INTEGER NOT NULL CHECK (quantity_max >= quantity_min),
  is_stock_limited INTEGER NOT NULL DEFAULT 0,
  stock INTEGER NOT NULL DEFAULT 0 CHECK (stock >= 0),
  item_id INTEGER,
  compensation INTEGER NOT NULL DEFAULT 0 CHECK (compensation >= 0)
);
-- The weighted prize table of one game, bet colour (2 red, 3 purple, 4 gold) and amount band.
CREATE TABLE IF NOT EXISTS game_odds (
  game TEXT NOT NULL,
  token INTEGER NOT NULL CHECK (token BETWEEN 2 AND 4),
  amount_min INTEGER NOT NULL CHECK (amount_min >= 1),
  amount_max INTEGER NOT NULL CHECK (amount_max >= amount_min),
  prize_id INTEGER NOT NULL REFERENCES prizes(id),
  weight INTEGER NOT NULL CHECK (weight > 0),
  PRIMARY KEY (game, token, amount_min, prize_id)
);
-- One row per play. status: 0 granted, 1 pending (a lot to accept), 2 accepted, 3 refused.
-- The prize's name and type are copied: a replaced prize table leaves the history readable.
CREATE TABLE IF NOT EXISTS prize_logs (
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  game TEXT NOT NULL,
  token INTEGER NOT NULL,
  token_count INTEGER NOT NULL,
  prize_id INTEGER NOT NULL,
  prize_name TEXT NOT NULL,
  prize_type INTEGER NOT NULL,
  quantity INTEGER NOT NULL,
  compensation INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL DEFAULT 0,
  created TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS prize_logs_player ON prize_logs(player_id);
-- Store products, bought with coins: an element (type 3) or a theme (type 9).
CREATE TABLE IF NOT EXISTS products (
  id INTEGER PRIMARY KEY,
  store TEXT NOT NULL,
  name TEXT NOT NULL,
  icon TEXT NOT NULL DEFAULT '',
  image TEXT NOT NULL DEFAULT '',
  cost INTEGER NOT NULL CHECK (cost >= 0),
  gender INTEGER,
  type INTEGER NOT NULL,
  item_id INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS products_store ON products(store, id);
-- Booster cards: how many cards of a colleague a player holds.
CREATE TABLE IF NOT EXISTS player_cards (
  player_id INTEGER NOT NULL REFERENCES players(id),
  card_player_id INTEGER NOT NULL REFERENCES players(id),
  count INTEGER NOT NULL CHECK (count >= 0),
  PRIMARY KEY (player_id, card_player_id)
);
