// cmpicli against the tiny provider: one run per verb, its output and exit
// status, by library and by registration file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CliResult {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CliRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/cmpicli_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    for (const char* name : {"/out", "/err", "/providers.reg"}) unlink((dir + name).c_str());
    rmdir(dir.c_str());
  }

  // Runs cmpicli with these arguments, without a shell.
  CliResult Cli(const std::vector<std::string>& args) {
    const std::string outPath = dir + "/out";
    const std::string errPath = dir + "/err";
    pid_t child = fork();
    if (child == 0) {
      int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv{const_cast<char*>(CMPICLI_PROGRAM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(CMPICLI_PROGRAM, argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    CliResult run;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    return run;
  }

  // cmpicli -l <tiny> -m tiny <args>
  CliResult Tiny(std::vector<std::string> args) {
    args.insert(args.begin(), {"-l", TINY_PROVIDER_LIBRARY, "-m", "tiny"});
    return Cli(args);
  }

  std::string WriteRegistration(const std::string& text) {
    const std::string path = dir + "/providers.reg";
    std::ofstream(path) << text;
    return path;
  }

  std::string dir;
};

const char* const kWidgetA =
    "instance of Tiny_Widget {\n"
    "    Name = \"a\";\n"
    "    Count = 1;\n"
    "    Enabled = TRUE;\n"
    "    Created = 20231114221320.164592+000;\n"
    "    Label = \"say \\\"hi\\\"\";\n"
    "};\n";
const char* const kWidgetB =
    "instance of Tiny_Widget {\n"
    "    Name = \"b\";\n"
    "    Count = 2;\n"
    "    Enabled = FALSE;\n"
    "    Created = 20231114221320.164592+000;\n"
    "    Label = \"say \\\"hi\\\"\";\n"
    "};\n";

TEST_F(CliRuns, EachVerbPrintsWhatTheProviderReturned) {
  const std::string link =
      "root/cimv2:Tiny_Link.Left=\"root/cimv2:Tiny_Widget.Name=\\\"a\\\"\","
      "Right=\"root/cimv2:Tiny_Widget.Name=\\\"b\\\"\"\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"ei", "Tiny_Widget"}, std::string(kWidgetA) + "\n" + kWidgetB},
      {{"ein", "Tiny_Widget"}, "root/cimv2:Tiny_Widget.Name=\"a\"\nroot/cimv2:Tiny_Widget.Name=\"b\"\n"},
      {{"-n", "root/tiny", "ein", "Tiny_Widget"},
       "root/tiny:Tiny_Widget.Name=\"a\"\nroot/tiny:Tiny_Widget.Name=\"b\"\n"},
      {{"gi", "Tiny_Widget.Name=\"a\""}, kWidgetA},
      {{"cm", "Tiny_Widget.Name=\"a\"", "Add", "X:uint32=2", "Y:uint32=3"}, "ReturnValue = 5\nDoubled = 10\n"},
      {{"cm", "Tiny_Widget.Name=\"a\"", "Whoami"}, "ReturnValue = \"root\"\n"},
      {{"-p", "alice", "cm", "Tiny_Widget.Name=\"a\"", "Whoami"}, "ReturnValue = \"alice\"\n"},
      {{"-p", "", "cm", "Tiny_Widget.Name=\"a\"", "Whoami"}, "ReturnValue = \"\"\n"},
      {{"cm", "Tiny_Widget.Name=\"a\"", "Describe", "Text:string", "Target=Tiny_Widget.Name=\"b\""},
       "ReturnValue = \"Text=null;Target=b;\"\n"},
      {{"cm", "Tiny_Widget.Name=\"a\"", "Describe", "Text=Samba:docs\";x=1"},
       "ReturnValue = \"Text=Samba:docs\\\";x=1;Target=absent;\"\n"},
      {{"ai", "Tiny_Widget.Name=\"a\""}, kWidgetB},
      {{"ain", "Tiny_Widget.Name=\"a\""}, "root/cimv2:Tiny_Widget.Name=\"b\"\n"},
      {{"ain", "--assoc-class", "Other", "Tiny_Widget.Name=\"a\""}, ""},
      {{"ri", "Tiny_Widget.Name=\"a\""},
       "instance of Tiny_Link {\n"
       "    Left = root/cimv2:Tiny_Widget.Name=\"a\";\n"
       "    Right = root/cimv2:Tiny_Widget.Name=\"b\";\n"
       "};\n"},
      {{"rin", "Tiny_Widget.Name=\"a\""}, link},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    CliResult run = Tiny(c.args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // -v adds the provider's log lines on stderr.
  CliResult verbose = Tiny({"-v", "cm", "Tiny_Widget.Name=\"a\"", "Whoami"});
  EXPECT_EQ(verbose.out, "ReturnValue = \"root\"\n");
  EXPECT_EQ(verbose.err, "log 2 tiny: Whoami asked\n");
}

TEST_F(CliRuns, FailedOperationsPrintTheirStatusAndExitNonZero) {
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"gi", "Tiny_Widget.Name=\"thrown\""}, "CMPI_RC_ERR_FAILED: Widget threw a status\n"},
      {{"gi", "Tiny_Widget.Name=\"std\""}, "CMPI_RC_ERR_FAILED: Widget threw a std::exception\n"},
      {{"gi", "Tiny_Widget.Name=\"nobody\""}, "CMPI_RC_ERR_NOT_FOUND\n"},
      {{"cm", "Tiny_Widget.Name=\"a\"", "Nope"}, "CMPI_RC_ERR_METHOD_NOT_FOUND: No such method\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    CliResult run = Tiny(c.args);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  CliResult broken = Cli({"-l", TINY_PROVIDER_LIBRARY, "-m", "broken", "ei", "Tiny_Widget"});
  EXPECT_EQ(broken.exitStatus, 1);
  EXPECT_EQ(broken.err, "cmpicli: broken_Create_InstanceMI returned no MI (CMPI_RC_ERR_FAILED: Provider cannot start)\n");
}

// Without an association class, ai, ain, ri and rin ask every association
// provider the file registers, in its order, as an object manager does. Here
// two names of one library carry the same provider, so its answer comes twice.
TEST_F(CliRuns, WithoutAClassEveryAssociationProviderIsAsked) {
  for (const char* name : {"/libfirst.so", "/libsecond.so"}) {
    ASSERT_EQ(symlink(TINY_PROVIDER_LIBRARY, (dir + name).c_str()), 0);
  }
  const std::string reg = WriteRegistration(
      "[Tiny_Link]\n"
      "   provider: tiny\n"
      "   location: first\n"
      "   type: association\n"
      "\n"
      "[Tiny_OtherLink]\n"
      "   provider: tiny\n"
      "   location: second\n"
      "   type: association\n");
  const CliResult run = Cli({"-r", reg, "-L", dir, "ain", "Tiny_Widget.Name=\"a\""});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "root/cimv2:Tiny_Widget.Name=\"b\"\nroot/cimv2:Tiny_Widget.Name=\"b\"\n");
  for (const char* name : {"/libfirst.so", "/libsecond.so"}) unlink((dir + name).c_str());
}

TEST_F(CliRuns, ARegistrationFileChoosesTheProviderByClass) {
  const std::string reg = WriteRegistration(
      "# tiny provider\n"
      "[Tiny_Widget]\n"
      "   provider: tiny\n"
      "   location: tinyprovider\n"
      "   type: instance method\n"
      "   namespace: root/cimv2 root/tiny\n"
      "\n"
      "[Tiny_Link]\n"
      "   provider: tiny\n"
      "   location: tinyprovider\n"
      "   type: association\n"
      "   group: tiny\n");
  const std::vector<std::string> byFile = {"-r", reg, "-L", TINY_PROVIDER_DIR};
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin(), byFile.begin(), byFile.end());
    return Cli(args);
  };

  EXPECT_EQ(with({"ein", "Tiny_Widget"}).out,
            "root/cimv2:Tiny_Widget.Name=\"a\"\nroot/cimv2:Tiny_Widget.Name=\"b\"\n");
  EXPECT_EQ(with({"cm", "root/tiny:Tiny_Widget.Name=\"a\"", "Whoami"}).out, "ReturnValue = \"root\"\n");
  EXPECT_EQ(with({"ain", "--assoc-class", "Tiny_Link", "Tiny_Widget.Name=\"a\""}).out,
            "root/cimv2:Tiny_Widget.Name=\"b\"\n");
  EXPECT_EQ(with({"rin", "Tiny_Widget.Name=\"a\""}).exitStatus, 0);  // every association provider

  const struct {
    std::vector<std::string> args;
    const char* err;
  } refusals[] = {
      {{"ei", "Tiny_Other"}, "cmpicli: class Tiny_Other is not registered in " },
      {{"ai", "--assoc-class", "Tiny_Widget", "Tiny_Widget.Name=\"a\""},
       "cmpicli: class Tiny_Widget has no association provider in "},
      {{"-n", "root/other", "ein", "Tiny_Widget"},
       "cmpicli: class Tiny_Widget is not registered in namespace root/other\n"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(::testing::PrintToString(r.args));
    CliResult run = with(r.args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.err.rfind(r.err, 0), 0u) << run.err;
  }
}

TEST_F(CliRuns, UsageErrorsAndHelp) {
  CliResult help = Cli({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  for (const char* verb : {"ei ", "ein ", "gi ", "cm ", "ai ", "ain ", "ri ", "rin ", "-r FILE -L LIBDIR"})
    EXPECT_NE(help.out.find(verb), std::string::npos) << verb;

  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {"-l", TINY_PROVIDER_LIBRARY, "ei", "Tiny_Widget"},
           {"-l", TINY_PROVIDER_LIBRARY, "-m", "tiny", "xx", "Tiny_Widget"},
           {"-l", TINY_PROVIDER_LIBRARY, "-m", "tiny", "gi"},
           {"-l", TINY_PROVIDER_LIBRARY, "-m", "tiny", "--role", "R", "gi", "Tiny_Widget.Name=\"a\""},
           {"-l", TINY_PROVIDER_LIBRARY, "-m", "tiny", "gi", "Tiny_Widget.Name=\"a"},
           {"-l", TINY_PROVIDER_LIBRARY, "-m", "tiny", "cm", "Tiny_Widget.Name=\"a\"", "Add", "X:uint32=-1"},
           {"-l", "/nonexistent/lib.so", "-m", "tiny", "ei", "Tiny_Widget"},
       }) {
    SCOPED_TRACE(::testing::PrintToString(args));
    CliResult run = Cli(args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("cmpicli: ", 0), 0u) << run.err;
  }
}

}  // namespace
