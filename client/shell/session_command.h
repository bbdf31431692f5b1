#pragma once
// `palmares session [--server URL] [--user U [--password P]] [--data-dir DIR] [--verbose]`
//
// Runs the real login (or, without --user, the automatic login from the stored token)
// and the reference-data load headless, on the engine loop with the real clock and no
// renderer, then prints which event was raised, what was loaded, or why it failed.
// Without --password the password is read from $PALMARES_PASSWORD, else from the first
// line of standard input (so that it need not appear in the process list).
// Exit status: 0 when all data loaded, 1 when the login or the load failed, 2 for a usage
// error. The token is never printed.
int RunSessionCommand(int argc, char** argv);
