#!/usr/bin/env python3
"""Writes the fuzz seed corpora (fuzz/corpus/<target>/) from real answers of a running
reference server (palmares-server --seed --media-dir build/assets/media).

    tools/fuzz_seeds.py http://127.0.0.1:18180 build/assets/media

Each answer is cut to 4 KiB so the committed corpus stays small: a cut answer is a seed
as good as a whole one (the mutations cut and splice anyway)."""
import json
import os
import struct
import sys
import urllib.parse
import urllib.request

BASE, MEDIA = sys.argv[1].rstrip("/"), sys.argv[2]
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")
CUT = 4096


def put(target, name, data):
    os.makedirs(os.path.join(ROOT, target), exist_ok=True)
    with open(os.path.join(ROOT, target, name), "wb") as f:
        f.write(data[:CUT])


def call(method, path, token=None, form=None, body=None):
    data = urllib.parse.urlencode(form).encode() if form else body
    req = urllib.request.Request(BASE + path, data=data, method=method)
    if token:
        req.add_header("Authorization", "Token " + token)
    if body is not None:
        req.add_header("Content-Type", "application/json")
    try:
        with urllib.request.urlopen(req) as r:
            return r.read()
    except urllib.error.HTTPError as e:
        return e.read()


token = json.loads(call("POST", "/api/authenticate/", form={"username": "AGENT01", "password": "palmares"}))["token"]

# records: first byte = family index in fuzz/targets/records.cpp
dates = "date_prev=2026-11-01&date_start=2026-12-01&date_end=2027-01-01"
families = [
    (0, "/api/me/"), (1, "/api/centers/"), (2, "/api/gauges/"), (3, "/api/jobs/"), (4, "/api/teams/"),
    (5, "/api/units/"), (6, "/api/players/?team=1"), (7, "/api/players/"), (9, "/api/conversations/"),
    (11, "/api/battles/all/"), (12, "/api/challenges/"), (16, "/api/avatar/customizations/?type=0"),
    (17, "/api/avatar/bases/?color=F2C9A0&body__gender=0"), (19, "/api/themes/"),
    (20, "/api/ranking/?" + dates + "&gauges=1&aggr_by=player"),
    (22, "/api/ranking/filters/?" + dates), (25, "/api/pokes/"),
]
for index, path in families:
    put("records", "%02d" % index, bytes([index]) + call("GET", path, token))
put("records", "08", bytes([8]) + b'{"token":"0123456789abcdef"}')

for theme in sorted(os.listdir(os.path.join(MEDIA, "themes"))):
    with open(os.path.join(MEDIA, "themes", theme, "atlas.json"), "rb") as f:
        put("atlas", theme, f.read())
    break
icons = sorted(os.listdir(os.path.join(MEDIA, "icons")))[:3]
for icon in icons:
    put("picture", icon, call("GET", "/media/icons/" + icon))

# A whole small DDS of each kind (the served ones are a megabyte): 8x8 DXT1 and DXT5.
def dds(fourcc, block):
    header = struct.pack("<4s7I44x", b"DDS ", 124, 0x1007, 8, 8, 8 * 2 * block // 8, 0, 1)
    pixel_format = struct.pack("<2I4s5I", 32, 4, fourcc, 0, 0, 0, 0, 0)
    caps = struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    return header + pixel_format + caps + bytes(range(4 * block))
put("dds", "dxt1", dds(b"DXT1", 8))
put("dds", "dxt5", dds(b"DXT5", 16))
put("picture", "dxt1.dds", dds(b"DXT1", 8))

put("rich_text", "tags", b"<b>Bravo</b> <color=#FF8800>+25</color> <sprite=0> <size=40>jetons</size> <sprite name=\"coin\">")
put("rich_text", "plain", "Défi relevé : 3 victoires d'affilée".encode())
put("scenario", "tour", b"# tour\ntap LoginButton\ntype InputUsername AGENT01\nkey Return\n"
    b"swipe PanelHome left\nwait 0.5\nuntil TextTitle text Accueil within 5\nexpect ButtonOK visible\nshot home\n")
put("save_file", "plain", b"\x00" + json.dumps({"format": 1, "entries": {"token": "abc", "settings_music": True,
                                                                          "coins": 120}}).encode())

# server_request: byte 0 = endpoint index in fuzz/targets/server_request.cpp, byte 1 = id and body kind.
requests = [
    (0, 0, "", "username=AGENT01&password=palmares"),
    (2, 0, "team=1&search=dup&page=1", ""),
    (4, 1, "", '{"pseudo":"Zed","birthday":"1990-05-01","user":{"password":""}}'),
    (6, 1, "", '{"name":"Les As"}'),
    (15, 0, "", "receiver=2&content=Bonjour"),
    (20, 0, "", "gauges=1&objective=10&reward=5&date_start=2024-03-01&date_end=2024-04-01"),
    (22, 0, dates + "&gauges=1&aggr_by=player&team=1", ""),
    (23, 0, dates, ""),
    (24, 0, dates + "&mode_filter=1,2&aggr_by=team", ""),
    (25, 0, "type=0&gender=1", ""),
    (28, 1, "", '[{"name":"screen","time":"2024-03-01T10:00:00Z"}]'),
    (29, 0, "", "opponent=2&gauge=1&bet=10"),
    (32, 0, "game=Roue&token=2&token_count=1", ""),
    (33, 0, "", "game=Roue&token=2&token_count=1"),
    (34, 0, "", "prize=1"),
    (36, 0, "", "booster=1"),
]
for index, flags, query, body in requests:
    put("server_request", "%02d" % index, bytes([index, flags]) + query.encode() + b"\n" + body.encode())
