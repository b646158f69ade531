#pragma once

class DatabaseError;
struct pg_conn;
struct pg_result;

// The failure of a libpq call as the program reports it: the server's message, detail and hint
// with its SQLSTATE, or the library's own text, for a connection that went away, with a state of
// class 08. `result` may be null.
DatabaseError serverError(pg_conn *connection, const pg_result *result);

// Throws serverError and frees the result unless it carries rows or a completed command.
void checkResult(pg_conn *connection, pg_result *result);
