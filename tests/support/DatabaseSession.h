#pragma once

#include "data/DataModule.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"
#include "support/TestServices.h"

// What a database test works with: the data module, connected to a fresh database of its own,
// and a fixture to fill it. Made anew for every test function.
struct DatabaseSession : TestServices
{
    DataModule data;
    TestDatabase db;
    Fixture plant{db};
};

// Starts a session for the current test function; fails it when the database cannot be made.
#define START_DATABASE_SESSION(session)                                                                                \
    do {                                                                                                               \
        (session) = std::make_unique<DatabaseSession>();                                                               \
        CREATE_TEST_DATABASE((session)->db, (session)->data);                                                          \
    } while (false)
