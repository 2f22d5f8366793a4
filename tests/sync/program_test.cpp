// The program build/bin/brindlemoor as an operator and a scheduler use it: its commands, exit
// status and output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/registry.h"
#include "sync/core/run_lock.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_root.h"
#include "tests/sync/support/environment.h"
#include "tests/sync/support/server_machine.h"

namespace {

namespace fs = std::filesystem;
using sync_testing::Environment;
using sync_testing::ExecuteSql;
using sync_testing::ServerMachine;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::ProgramRun;

const std::string kProgram = std::string(TAVIRO_BINARY_DIR) + "/bin/brindlemoor";

class ProgramTest : public ::testing::Test {
  protected:
    // Runs the program as an operator does; standard input is empty.
    ProgramRun brindlemoor(const std::vector<std::string>& args) {
        return testing_support::runProgram(kProgram, args, scratch.dir().string());
    }
    ProgramRun onMachine(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", machine.dir().string()});
        return brindlemoor(args);
    }

    testing_support::TempRoot scratch;
    ServerMachine machine;
};

TEST_F(ProgramTest, ExitStatusTellsHowTheRunEnded) {
    machine.addCompany("500", 500);
    machine.addChange("500", "UNITS", 2, "", R"({"cuni": "kg", "dsca": "kilogram", "tccu": 5})");
    const ProgramRun done = onMachine({"--run"});
    EXPECT_EQ(done.exitCode, 0);
    EXPECT_THAT(done.out, HasSubstr("Synchronizing Units........\nUnits done\n"));
    EXPECT_THAT(done.out,
                HasSubstr("Company 500: 1 inserted, 0 modified, 0 deleted; change file " +
                          (machine.companyFolder("500") / "2026-12-07 09-05.xml").string()));

    // A run that ends on a logged error is no success for a scheduler.
    fs::remove(machine.companyFolder("500") / "2026-12-07 09-05.xml");
    fs::remove(machine.auditDatabase("500"));
    const ProgramRun failed = onMachine({"--run"});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.out, HasSubstr("See the log file for details.\nThe run stopped at company "
                                      "500 (folder 500); the log file is " +
                                      machine.logFile().string()));

    platform::Registry(machine.root())
        .deleteValue(platform::Hive::LocalMachine, "SOFTWARE\\Microsoft\\INetStp", "PathWWWRoot");
    const ProgramRun startUp = onMachine({"--run"});
    EXPECT_EQ(startUp.exitCode, 1);
    EXPECT_THAT(startUp.out, HasSubstr("WshShell.RegRead - Unable to open registry key"));
    EXPECT_THAT(startUp.out, HasSubstr("The start-up failed; the log file is "));
}

TEST_F(ProgramTest, UsageVersionAndHelp) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--walk"},
             {"--root"},
             {"--run", "--check"},
             {"--summary", "s.json"},
             {"--init"},
             {"--init", "--server-db", "sqlite:x", "--company", "500"},
             {"--init", "--server-db", "sqlite:x", "--company", "abc", "--erp", "sqlite:y"},
             {"--check", "--erp", "sqlite:y"}}) {
        EXPECT_EQ(brindlemoor(args).exitCode, 2) << ::testing::PrintToString(args);
    }
    const ProgramRun version = brindlemoor({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "brindlemoor 1.0.0\n");
    const ProgramRun help = brindlemoor({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("brindlemoor [--root R] --run [--summary FILE]"));
    EXPECT_THAT(help.out, HasSubstr("  3  the run ended on an error; the log names it\n"));
}

TEST_F(ProgramTest, WithoutADisplayTheWindowSuggestsRun) {
    Environment environment;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.set(name, nullptr);
    const ProgramRun window = onMachine({});
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_THAT(window.err, HasSubstr("brindlemoor: no display"));
    EXPECT_THAT(window.err, HasSubstr("use --run"));
}

TEST_F(ProgramTest, PasswordsOfConnectionStringsNeverReachLogOrOutput) {
    machine.addCompany("500", 500);
    // The company's ERP is a PostgreSQL server that refuses the connection.
    ExecuteSql(machine.map("C:\\Data\\pentavy.mdb"),
               "update BISPROPERTYVALUES set VALUE = "
               "'postgresql://erp:s3cret@127.0.0.1:1/erp?connect_timeout=2' where BISID = '1500'");
    platform::Registry(machine.root())
        .setValue(platform::Hive::LocalMachine,
                  "SOFTWARE\\Taviro\\Taviro Corbelline\\ConnectionStrings",
                  platform::RegistryValue::string("11", "DSN=Quillmere;UID=wwwapps;PWD=s3cret"));
    const ProgramRun run = onMachine({"--run", "--summary", (scratch.dir() / "s.json").string()});
    EXPECT_EQ(run.exitCode, 3);
    const std::string log = machine.log();
    EXPECT_THAT(log, HasSubstr("Check whether the Bus Component(LDAP)postgresql://erp:***@"
                               "127.0.0.1:1/erp?connect_timeout=2 is Running"));
    const ProgramRun check = onMachine({"--check"});
    EXPECT_THAT(check.out, HasSubstr("DSN=Quillmere;UID=wwwapps;PWD=***"));
    for (const std::string& text : {log, run.out, run.err, check.out, check.err,
                                    testing_support::readFile(scratch.dir() / "s.json")}) {
        EXPECT_THAT(text, Not(HasSubstr("s3cret")));
    }
}

TEST_F(ProgramTest, SummaryGivesEachCompanysTablesCountsFileAndError) {
    machine.addCompany("500", 500);
    machine.addCompany("501", 501);
    machine.addChange("500", "UNITS", 2, "", R"({"cuni": "kg", "dsca": "kilogram", "tccu": 5})");
    machine.addChange("500", "UNITS", 0, "", R"({"cuni": "box"})");
    machine.addChange("501", "UNITS", 2, "", R"({"cuni": "xx", "dsca": "bad", "tccu": "heavy"})");
    const fs::path file = scratch.dir() / "summary.json";
    const ProgramRun run = onMachine({"--run", "--summary=" + file.string()});
    EXPECT_EQ(run.exitCode, 3);
    const nlohmann::json summary = nlohmann::json::parse(testing_support::readFile(file));
    EXPECT_EQ(summary["outcome"], "failed");
    EXPECT_EQ(summary["exitStatus"], 3);
    EXPECT_EQ(summary["log"], machine.logFile().string());
    EXPECT_EQ(summary["error"]["number"], 13);
    EXPECT_EQ(summary["error"]["description"], "Type mismatch");
    ASSERT_EQ(summary["companies"].size(), 2u);
    const nlohmann::json& done = summary["companies"][0];
    EXPECT_EQ(done["company"], 500);
    EXPECT_EQ(done["folder"], "500");
    EXPECT_EQ(done["inserted"], 1);
    EXPECT_EQ(done["deleted"], 1);
    EXPECT_EQ(done["changeFile"], (machine.companyFolder("500") / "2026-12-07 09-05.xml").string());
    EXPECT_TRUE(done["error"].is_null());
    EXPECT_EQ(done["tables"].size(), 24u);
    EXPECT_EQ(
        done["tables"][15],
        (nlohmann::json{{"table", "UNITS"}, {"inserted", 1}, {"modified", 0}, {"deleted", 1}}));
    EXPECT_GE(done["durationSeconds"].get<double>(), 0.0);
    const nlohmann::json& failed = summary["companies"][1];
    EXPECT_TRUE(failed["changeFile"].is_null());
    EXPECT_EQ(failed["error"]["source"], "Brindlemoor");
    EXPECT_EQ(failed["tables"].back()["table"], "UNITS");

    // A summary that cannot be written fails a run that went well.
    const ProgramRun unwritable =
        onMachine({"--run", "--summary", (scratch.dir() / "missing" / "s.json").string()});
    EXPECT_NE(unwritable.exitCode, 0);
    EXPECT_THAT(unwritable.err, HasSubstr("the summary could not be written"));
}

TEST_F(ProgramTest, SecondRunWaitsForTheFirstThenGivesUp) {
    machine.addCompany("500", 500);
    brindlemoor::RunLock first(machine.root());
    ASSERT_TRUE(first.tryLock());
    Environment environment;
    environment.set("BRINDLEMOOR_LOCK_WAIT", "1");
    const ProgramRun second = onMachine({"--run"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_THAT(second.out, HasSubstr("Another run of brindlemoor is working on this server root; "
                                      "waiting up to 1 seconds"));
    EXPECT_THAT(second.out, EndsWith("this run did not start. Try again when it has ended.\n"));
    EXPECT_FALSE(machine.hasChangeFile("500"));
    environment.set("BRINDLEMOOR_LOCK_WAIT", "soon");
    EXPECT_EQ(onMachine({"--run"}).exitCode, 2);
}

// A new operator's commands: --init prepares an empty root, --check finds it ready, the first
// --run works, and --init again keeps what is there. `executeErp` runs SQL on the ERP database.
void InitCheckAndRun(const std::string& serverDatabase, const std::string& erp,
                     const std::function<void(const std::string&)>& executeErp) {
    testing_support::TempRoot temp(false);
    const fs::path root = temp.dir() / "server";
    const auto brindlemoor = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root.string()});
        return testing_support::runProgram(kProgram, args, temp.dir().string());
    };
    const std::vector<std::string> init = {
        "--init", "--server-db", serverDatabase, "--company", "500", "--erp", erp};
    const ProgramRun prepared = brindlemoor(init);
    ASSERT_EQ(prepared.exitCode, 0) << prepared.out << prepared.err;
    EXPECT_THAT(prepared.out, HasSubstr("made  the tables of the server database\n"));
    EXPECT_THAT(prepared.out,
                EndsWith("--check, then brindlemoor --root '" + root.string() + "' --run\n"));

    const ProgramRun check = brindlemoor({"--check"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_THAT(check.out, EndsWith("items are OK: the server root is ready for a run.\n"));

    executeErp(
        "insert into ERPAUDIT (BUSINESSOBJECT, CHANGEDAT, KIND, OLDVALUES, NEWVALUES) "
        "values ('UNITS', '2026-12-07 08:00:00', 2, '', "
        "'{\"cuni\": \"kg\", \"dsca\": \"kilogram\", \"tccu\": 5}')");
    const ProgramRun run = brindlemoor({"--run"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("Synchronizing Units........\nUnits done\n"));
    EXPECT_THAT(run.out, HasSubstr("Company 500: 1 inserted, 0 modified, 0 deleted"));

    const ProgramRun again = brindlemoor(init);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_THAT(again.out, HasSubstr("kept  the tables of the server database (it is not empty)"));
    EXPECT_THAT(again.out, Not(HasSubstr("made  USERDEFAULTS")));
}

TEST(OperatorTest, InitThenCheckThenFirstRun) {
    testing_support::TempRoot data(false);
    const fs::path erp = data.dir() / "erp500.db";
    InitCheckAndRun("sqlite:" + (data.dir() / "server.db").string(), "sqlite:" + erp.string(),
                    [&](const std::string& sql) { ExecuteSql(erp, sql); });
}

TEST(OperatorTest, InitThenCheckThenFirstRunOnPostgres) {
    TAVIRO_REQUIRE_POSTGRES();
    const testing_support::PostgresDatabase server;
    const testing_support::PostgresDatabase erp;
    InitCheckAndRun(server.url(), erp.url(), [&](const std::string& sql) { erp.execute(sql); });
}

}  // namespace
