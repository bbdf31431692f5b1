#pragma once

namespace palmares::server {
// The text of server/schema.sql, compiled in.
extern const char* const kSchemaSql;
}
