// What a user meets on a server, said plainly and never with a password in it: a wrong
// or missing password, no server, no database, a table Velmora cannot trust, a role that
// may only read, a statement past its time, a connection lost (the next command
// connects again, and a transaction that was open on it never reports success).
// Passwords also come from a password file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/error.h"
#include "store/server/open_collection.h"
#include "store/database/server_address.h"
#include "store/server/server_collection.h"
#include "store/server/server_connection.h"
#include "tests/support/store_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace velmora::test {
namespace {

TEST(ServerAddress, PasswordsNeverShow) {
    const struct {
        std::string address, shown;
        bool server;
    } cases[] = {
        {"postgresql://ann:s3cret@db.example:5433/photos?sslmode=require", "postgresql://ann@db.example:5433/photos?sslmode=require", true},
        {"POSTGRES://db/photos?password=s3cret&connect_timeout=5", "POSTGRES://db/photos?connect_timeout=5", true},
        {"postgresql://ann@[::1]:5432/photos", "postgresql://ann@[::1]:5432/photos", true},
        {"service=family password='s3 cret' user=ann", "service=family user=ann", true},
        {"/home/ann/postgres://x.vlm", "/home/ann/postgres://x.vlm", false},
        {"pictures.vlm", "pictures.vlm", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isServerAddress(c.address), c.server) << c.address;
        EXPECT_EQ(shownCollectionName(c.address), c.shown);
    }
}

TEST(ServerFailures, EachIsSaidPlainlyWithoutThePassword) {
    VELMORA_REQUIRE_SERVER(server);
    ServerDatabase database(*server);
    // Roles belong to the whole server: named after this test's database.
    const std::string ann = "ann_" + database.name(), reader = "reader_" + database.name();
    database.run("CREATE ROLE " + ann + " LOGIN PASSWORD 'right-one'; CREATE ROLE " + reader +
                 " LOGIN PASSWORD 'reader-pw'; CREATE TABLE pictures (filename text, picture bytea,"
                 " velmora_key bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY);"
                 "GRANT SELECT ON pictures TO " + reader + ", " + ann + "; GRANT INSERT ON pictures TO " + ann);

    const struct {
        std::string address, says;
    } connecting[] = {
        {database.tcpAddress(ann, "wrong-one"), "wrong password"},
        {database.addressFor(ann), "the server asks for a password"},
        {"postgresql://ann:wrong-one@127.0.0.1:1/x", "no server answers there"},
        {"postgresql://" + server->admin + "@/no_such_db?host=" + server->socket + "&port=" + server->port,
         "database \"no_such_db\" does not exist"},
    };
    for (const auto& c : connecting) {
        const std::string message = messageOf([&] { openCollection(c.address); });
        EXPECT_NE(message.find("Cannot open the server collection "), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find("wrong-one"), std::string::npos) << message;
        EXPECT_EQ(isPasswordFailure(message), c.says.find("password") != std::string::npos) << message;
    }

    // A role that may only read opens the collection and is refused a change.
    std::unique_ptr<CollectionStore> readOnly = openCollection(database.tcpAddress(reader, "reader-pw"));
    EXPECT_TRUE(readOnly->names().empty());
    EXPECT_NE(messageOf([&] { readOnly->add("sky", shareBytes({1, 2})); }).find("may only be read by this role"),
              std::string::npos);
    // The password may come from the dialog instead of the address.
    EXPECT_NO_THROW(openServerCollection("postgresql://" + ann + "@127.0.0.1:" + server->port + "/" + database.name(), "right-one"));

    // ... or from a password file, as libpq reads it.
    TempDir dir;
    writeFile(dir.file("pgpass"), "127.0.0.1:" + server->port + ":*:" + ann + ":right-one\n");
    chmod(dir.file("pgpass").c_str(), 0600);
    setenv("PGPASSFILE", dir.file("pgpass").c_str(), 1);
    EXPECT_NO_THROW(openCollection("postgresql://" + ann + "@127.0.0.1:" + server->port + "/" + database.name())->add("sky", shareBytes({1})));
    unsetenv("PGPASSFILE");
}

TEST(ServerFailures, ATableVelmoraCannotTrustIsRefusedByName) {
    VELMORA_REQUIRE_SERVER(server);
    const struct {
        std::string schema, says;
    } cases[] = {
        {"", "holds no table pictures"},
        {"CREATE TABLE pictures (filename text, picture bytea)", "has no key column: add one with ALTER TABLE"},
        {"CREATE TABLE pictures (filename text, picture text, velmora_key bigint PRIMARY KEY)",
         "needs the columns filename (text) and picture (bytea)"},
        {"CREATE TABLE pictures (filename text, picture bytea, velmora_key bigint)", "has no key column"},
        {"CREATE TABLE pictures (filename text, picture bytea, velmora_key bigint PRIMARY KEY,"
         " size bigint GENERATED ALWAYS AS (octet_length(picture)) STORED)",
         "has a generated column, size"},
        {"CREATE TABLE pictures (filename text, picture bytea, velmora_key bigint PRIMARY KEY);"
         "CREATE FUNCTION f() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END';"
         "CREATE TRIGGER t BEFORE INSERT ON pictures FOR EACH ROW EXECUTE FUNCTION f()",
         "has triggers or rules"},
        {"CREATE VIEW pictures AS SELECT ''::text AS filename, ''::bytea AS picture, 1::bigint AS velmora_key",
         "is not a plain table"},
    };
    for (const auto& c : cases) {
        ServerDatabase database(*server);
        if (!c.schema.empty()) database.run(c.schema);
        const std::string message = messageOf([&] { openCollection(database.address()); });
        EXPECT_NE(message.find(c.says), std::string::npos) << c.schema << "\n" << message;
    }
}

TEST(ServerFailures, ALostConnectionOrAStatementPastItsTimeFailsAndTheNextCommandConnectsAgain) {
    VELMORA_REQUIRE_SERVER(server);
    ServerDatabase database(*server);
    auto cutOff = [&](ServerConnection& connection) {
        const std::string pid = connection.run("SELECT pg_backend_pid()").text(0, 0);
        database.run("SELECT pg_terminate_backend(" + pid + ")");
    };
    ServerConnection connection(database.address());
    cutOff(connection);
    EXPECT_NE(messageOf([&] { connection.run("SELECT 1"); }).find("was lost; nothing of this command was kept"),
              std::string::npos);
    EXPECT_EQ(connection.run("SELECT 2").text(0, 0), "2");

    // Inside a transaction the rest of it fails too: a commit on a new connection would
    // report success for nothing.
    connection.begin();
    connection.run("CREATE TABLE kept (x int)");
    cutOff(connection);
    EXPECT_THROW(connection.run("INSERT INTO kept VALUES (1)"), Error);
    EXPECT_THROW(connection.commit(), Error);
    EXPECT_EQ(connection.run("SELECT to_regclass('kept') IS NULL").text(0, 0), "t");

    ServerConnection impatient(database.address() + "&options=-c%20statement_timeout%3D50");
    EXPECT_NE(messageOf([&] { impatient.run("SELECT pg_sleep(5)"); }).find("ran past its time"), std::string::npos);
    EXPECT_EQ(impatient.run("SELECT 3").text(0, 0), "3");
}

}  // namespace
}  // namespace velmora::test
