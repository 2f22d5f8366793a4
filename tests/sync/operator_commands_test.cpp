// The operator's commands in-process: --check reads a root and changes nothing, --init prepares
// one, and the passwords of connection strings are masked wherever they are shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/registry.h"
#include "sync/core/password_mask.h"
#include "sync/core/server_check.h"
#include "sync/core/server_init.h"
#include "tests/sync/support/server_machine.h"

namespace {

namespace fs = std::filesystem;
using brindlemoor::MaskPasswords;
using sync_testing::ServerMachine;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Every file below a folder with its size and modification time, to see that nothing changed.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> snapshot(const fs::path& folder) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                        entry.last_write_time()};
    }
    return files;
}

class CheckTest : public ::testing::Test {
  protected:
    int check() {
        std::ostringstream text;
        const int status = brindlemoor::CheckServer(machine.root(), text);
        out = text.str();
        return status;
    }
    ServerMachine machine;
    std::string out;
};

TEST_F(CheckTest, GoodRootIsOkItemByItem) {
    machine.addCompany("500", 500);
    EXPECT_EQ(check(), 0) << out;
    for (const char* item :
         {"OK    web root: HKLM\\SOFTWARE\\Microsoft\\INetStp\\PathWWWRoot = "
          "C:\\Inetpub\\wwwroot\n",
          "OK    settings: DefaultLanguage 1033, interactive window (MDSyncAuto is not YES)\n",
          "OK    label texts: 9 run labels and 28 table captions for locale 1033\n",
          "OK    server database: DSN=Quillmere;UID=wwwapps;PWD=, all 27 tables present\n"}) {
        EXPECT_THAT(out, HasSubstr(item));
    }
    EXPECT_THAT(out, HasSubstr("OK    company folder 500: company 500, bus identifier 1500, ERP "
                               "audit database sqlite:"));
    EXPECT_THAT(out, EndsWith("All 11 items are OK: the server root is ready for a run.\n"));
}

TEST_F(CheckTest, BrokenRootSaysWhatIsWrongAndHowToFixItAndChangesNothing) {
    machine.addCompany("500", 500);
    machine.addCompany("501", 501);
    machine.executeServer("delete from USERDEFAULTS where COMP = '501'; drop table TASKS");
    fs::remove_all(machine.logFolder());
    std::ofstream(machine.companyFolder("500") / "notes.xml") << "x";
    const auto before = snapshot(machine.dir());
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(snapshot(machine.dir()), before);
    EXPECT_THAT(out, HasSubstr("FAIL  log folder: C:\\Program Files\\Corbelline\\Taviro "
                               "Quillmere\\Brindlemoor (" +
                               machine.logFolder().string() + ") does not exist. Fix: mkdir -p '" +
                               machine.logFolder().string() + "'\n"));
    EXPECT_THAT(out, HasSubstr("FAIL  server database: DSN=Quillmere;UID=wwwapps;PWD= lacks TASKS. "
                               "Fix: create the tables of data/server/server-database.sql"));
    // Without a usable server database the companies cannot be checked.
    EXPECT_THAT(out, HasSubstr("FAIL  company folder 501: not checked"));
    EXPECT_THAT(out, EndsWith("items need attention.\n"));

    machine.executeServer(
        "CREATE TABLE TASKS (COMP TEXT, CTSK TEXT, DSCA TEXT, CLRT TEXT, DLRT TEXT, CPCP TEXT, "
        "DCMP TEXT)");
    EXPECT_EQ(check(), 1);
    EXPECT_THAT(out,
                HasSubstr("FAIL  company folder 500: its change window: Type mismatch. Fix: "
                          "keep only change files named YYYY-MM-DD hh-mm.xml in the folder\n"));
    EXPECT_THAT(out, HasSubstr("FAIL  company folder 501: its first user in USERDEFAULTS: Either "
                               "BOF or EOF is True"));
    EXPECT_THAT(out, HasSubstr("--company 501 --erp CONN"));
}

TEST_F(CheckTest, MissingRegistryValuesAndComponentAreNamed) {
    platform::Registry registry(machine.root());
    registry.deleteKey(platform::Hive::LocalMachine, "SOFTWARE\\Taviro\\Taviro Corbelline");
    EXPECT_EQ(check(), 1);
    EXPECT_THAT(out, HasSubstr("FAIL  middleware folder: the registry value HKLM\\SOFTWARE\\Taviro"
                               "\\Taviro Corbelline\\InstMainDir is missing. Fix: run brindlemoor "
                               "--root '" +
                               machine.dir().string() + "' --init --server-db CONN"));
    EXPECT_THAT(out, HasSubstr("FAIL  datasource component: "));
    EXPECT_THAT(out, HasSubstr("FAIL  server database: not checked"));
}

TEST(InitTest, PreparesAnEmptyRootAndKeepsWhatExists) {
    testing_support::TempRoot temp(false);
    const platform::MachineRoot root(temp.dir() / "server");
    brindlemoor::InitOptions options;
    options.serverDatabase = "DSN=Nowhere;PWD=s3cret";
    options.webRoot = "C:\\www";
    options.companies = {{500, "sqlite:C:\\Data\\erp500.db"}, {7, "sqlite:C:\\Data\\erp7.db"}};
    std::ostringstream out, err;
    // A server database that cannot be reached changes nothing.
    EXPECT_EQ(brindlemoor::InitServer(root, options, out, err), 1);
    EXPECT_EQ(err.str(),
              "brindlemoor: --init failed: [ODBC Driver Manager] Data source name not found and "
              "no default driver specified (DSN=Nowhere).\n");
    EXPECT_FALSE(fs::exists(root.registryDirectory()));

    options.serverDatabase = "sqlite:C:\\Data\\server.mdb";
    ASSERT_EQ(brindlemoor::InitServer(root, options, out, err), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("set   HKLM\\SOFTWARE\\Microsoft\\INetStp\\PathWWWRoot = "
                                     "C:\\www\n"));
    EXPECT_THAT(out.str(),
                HasSubstr("made  folder " + root.map("C:\\www\\MasterData\\7").string()));
    EXPECT_THAT(out.str(), HasSubstr("made  USERDEFAULTS user brindlemoor of company 7 with bus "
                                     "identifier 7\n"));
    std::ostringstream checked;
    EXPECT_EQ(brindlemoor::CheckServer(root, checked), 0) << checked.str();

    // Company 7's bus identifier is taken: a new company gets the next free one.
    options.companies = {{500, "sqlite:C:\\Data\\erp500-new.db"}, {6, "sqlite:C:\\Data\\erp6.db"}};
    options.webRoot.reset();
    out.str("");
    ASSERT_EQ(brindlemoor::InitServer(root, options, out, err), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("kept  HKLM\\SOFTWARE\\Microsoft\\INetStp\\PathWWWRoot = "
                                     "C:\\www\n"));
    EXPECT_THAT(out.str(), HasSubstr("set   bus address of bus identifier 500 (company 500) = "
                                     "sqlite:C:\\Data\\erp500-new.db\n"));
    EXPECT_THAT(out.str(), HasSubstr("with bus identifier 6\n"));
}

TEST(PasswordMaskTest, MasksEveryFormOfConnectionString) {
    EXPECT_EQ(MaskPasswords("DSN=Quillmere;UID=wwwapps;PWD=s3cret;X=1"),
              "DSN=Quillmere;UID=wwwapps;PWD=***;X=1");
    EXPECT_EQ(MaskPasswords("dsn=a;pwd={se;cr}}et};uid=b"), "dsn=a;pwd=***;uid=b");
    EXPECT_EQ(MaskPasswords("DSN=Quillmere;UID=wwwapps;pwd=;"), "DSN=Quillmere;UID=wwwapps;pwd=;");
    EXPECT_EQ(MaskPasswords("postgresql://erp:s3cret@db.example:5432/erp"),
              "postgresql://erp:***@db.example:5432/erp");
    EXPECT_EQ(MaskPasswords("failed for postgres://u:p@ss@h/d and sqlite:/x"),
              "failed for postgres://u:***@h/d and sqlite:/x");
    EXPECT_EQ(MaskPasswords("postgresql://erp@h:5432/erp?password=s3cret&sslmode=require"),
              "postgresql://erp@h:5432/erp?password=***&sslmode=require");
    EXPECT_EQ(MaskPasswords("host=h password='s3 cret' dbname=d"), "host=h password=*** dbname=d");
    EXPECT_EQ(MaskPasswords("Password = s3cret user=u"), "Password = *** user=u");
    // Words that merely contain the keys, and addresses without a password, stay.
    EXPECT_EQ(MaskPasswords("passwords=1 mypwd=2 http://host:80/x"),
              "passwords=1 mypwd=2 http://host:80/x");
}

}  // namespace
