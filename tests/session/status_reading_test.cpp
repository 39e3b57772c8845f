// The doors of the running server's room that this suite adds: the status
// reader (smbstatus --json into records) and the end of one client
// (smbcontrol PID shutdown).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "server/end_client.h"
#include "server/samba_status.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using samba_server::FileOpen;
using samba_server::SambaStatus;
using samba_server::Session;
using samba_server::StatusReading;
using samba_server::TreeConnect;

std::string Flags(const std::vector<std::string>& flags) {
  std::string text;
  for (const std::string& flag : flags) text += (text.empty() ? "" : ",") + flag;
  return text.empty() ? "-" : text;
}

// One line per record, every field in it.
std::vector<std::string> Lines(const SambaStatus& status) {
  std::vector<std::string> lines;
  for (const Session& s : status.sessions) {
    lines.push_back("session " + s.sessionId + " pid " + s.process.pid + "/" + s.process.uniqueId +
                    " uid " + s.uid + " " + s.userName + "/" + s.groupName + " " +
                    s.remoteMachine + " " + s.hostname + " " + s.dialect + " enc " +
                    s.encryption.cipher + "/" + s.encryption.degree + " sign " + s.signing.cipher +
                    "/" + s.signing.degree);
  }
  for (const TreeConnect& t : status.treeConnects) {
    lines.push_back("tcon " + t.treeConnectId + " of " + t.sessionId + " pid " + t.process.pid +
                    " [" + t.shareName + "] " + t.machine + " " + t.connectedAt + " enc " +
                    t.encryption.cipher + "/" + t.encryption.degree + " sign " + t.signing.cipher +
                    "/" + t.signing.degree);
  }
  for (const FileOpen& o : status.opens) {
    lines.push_back("open " + o.shareFileId + " pid " + o.process.pid + " uid " + o.uid + " [" +
                    o.path + "] in [" + o.servicePath + "] as [" + o.fileName + "] access " +
                    Flags(o.access) + " share " + Flags(o.shareMode) + " oplock " +
                    Flags(o.oplock) + " lease " + Flags(o.lease) + " at " + o.openedAt);
  }
  return lines;
}

const char* const kFullAccess =
    "READ_DATA,WRITE_DATA,APPEND_DATA,READ_EA,WRITE_EA,READ_ATTRIBUTES,WRITE_ATTRIBUTES,"
    "READ_CONTROL,SYNCHRONIZE";

struct RecordedCase {
  const char* fixture;
  std::vector<std::string> lines;
};

const std::string kSeveralSessions[] = {
    "session 468673259 pid 28471/3408147911535525072 uid 65534 nobody/nogroup 127.0.0.1 "
    "ipv4:127.0.0.1:47690 SMB3_11 enc -/none sign -/none",
    "session 4228750094 pid 28457/10839473751550554819 uid 65534 nobody/nogroup 127.0.0.1 "
    "ipv4:127.0.0.1:36852 SMB3_11 enc -/none sign -/none",
    "session 2153027399 pid 28468/9390595936246448915 uid 5002 alice/alice 127.0.0.1 "
    "ipv4:127.0.0.1:47680 SMB3_11 enc -/none sign AES-128-GMAC/partial",
    "session 3371844985 pid 28467/366094009266781618 uid 5002 alice/alice 127.0.0.1 "
    "ipv4:127.0.0.1:47666 SMB3_11 enc -/none sign AES-128-GMAC/partial",
    "session 2396478273 pid 28463/14928716095661448740 uid 5001 jürgen/staff ü 127.0.0.1 "
    "ipv4:127.0.0.1:47664 SMB3_11 enc AES-128-GCM/partial sign AES-128-GMAC/full",
    "tcon 576353822 of 468673259 pid 28471 [pub] 127.0.0.1 2026-12-13T07:05:44.780681+00:00 "
    "enc -/none sign -/none",
    "tcon 2006885021 of 3371844985 pid 28467 [pub] 127.0.0.1 2026-12-13T07:05:44.378291+00:00 "
    "enc -/none sign -/none",
    "tcon 1823902985 of 2153027399 pid 28468 [pub] 127.0.0.1 2026-12-13T07:05:44.588747+00:00 "
    "enc -/none sign -/none",
    "tcon 3979055596 of 4228750094 pid 28457 [pub] 127.0.0.1 2026-12-13T07:05:43.833256+00:00 "
    "enc -/none sign -/none",
};
const std::string kJuergensTreeConnect =
    "tcon 1635509590 of 2396478273 pid 28463 [Team Files ü] 127.0.0.1 "
    "2026-12-13T07:05:44.241205+00:00 enc AES-128-GCM/full sign AES-128-GMAC/full";
const std::string kSeveralOpensBeforeJuergens[] = {
    std::string("open 3 pid 28467 uid 5002 [/tmp/w29rec/run/share/a.txt] in "
                "[/tmp/w29rec/run/share] as [a.txt] access ") +
        kFullAccess + " share READ,WRITE,DELETE oplock - lease - at 2026-12-13T07:05:44.401054+00:00",
    "open 3 pid 28457 uid 65534 [/tmp/w29rec/run/share/c.txt] in [/tmp/w29rec/run/share] as "
    "[c.txt] access READ_DATA,WRITE_DATA share READ,WRITE oplock - lease - at "
    "2026-12-13T07:05:43.834334+00:00",
};
const std::string kJuergensOpen =
    std::string("open 3 pid 28463 uid 5001 [/tmp/w29rec/run/other/my notes ü.txt] in "
                "[/tmp/w29rec/run/other] as [my notes ü.txt] access ") +
    kFullAccess + " share READ,WRITE,DELETE oplock - lease - at 2026-12-13T07:05:44.242987+00:00";
const std::string kBatchOplockOpen =
    std::string("open 3 pid 28468 uid 5002 [/tmp/w29rec/run/share/b.txt] in "
                "[/tmp/w29rec/run/share] as [b.txt] access ") +
    kFullAccess +
    " share READ,WRITE,DELETE oplock EXCLUSIVE,BATCH lease - at 2026-12-13T07:05:44.605059+00:00";

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<std::string> NamesLines(const std::string& accessAdded) {
  return {
      "session 1208930113 pid 29796/15303077719010650078 uid 5002 alice/alice 127.0.0.1 "
      "ipv4:127.0.0.1:52634 SMB3_11 enc -/none sign AES-128-GMAC/partial",
      "session 2007671861 pid 29793/12110180704616494310 uid 5001 jürgen/staff ü 127.0.0.1 "
      "ipv4:127.0.0.1:52630 SMB3_11 enc AES-128-GCM/partial sign AES-128-GMAC/full",
      "tcon 1583180915 of 2007671861 pid 29793 [Team Files ü] 127.0.0.1 "
      "2026-12-13T07:06:30.405042+00:00 enc AES-128-GCM/full sign AES-128-GMAC/full",
      "tcon 1286939434 of 1208930113 pid 29796 [pub] 127.0.0.1 2026-12-13T07:06:30.512755+00:00 "
      "enc -/none sign -/none",
      std::string("open 3 pid 29796 uid 5002 [/tmp/w29rec/run/share/a.txt] in "
                  "[/tmp/w29rec/run/share] as [a.txt] access ") +
          kFullAccess + accessAdded +
          " share READ,WRITE,DELETE oplock - lease - at 2026-12-13T07:06:30.514179+00:00",
      std::string("open 3 pid 29793 uid 5001 [/tmp/w29rec/run/other/my notes ü.txt] in "
                  "[/tmp/w29rec/run/other] as [my notes ü.txt] access ") +
          kFullAccess + accessAdded +
          " share READ,WRITE,DELETE oplock - lease - at 2026-12-13T07:06:30.409193+00:00",
  };
}

TEST(StatusParsing, RecordedOutputsGiveEveryRecordWithItsFields) {
  const std::vector<std::string> severalSessions(std::begin(kSeveralSessions),
                                                 std::end(kSeveralSessions));
  const std::vector<std::string> opensBefore(std::begin(kSeveralOpensBeforeJuergens),
                                             std::end(kSeveralOpensBeforeJuergens));
  const RecordedCase cases[] = {
      {"none.json", {}},
      {"never_connected.json", {}},
      {"one_guest.json",
       {"session 1111604911 pid 29455/542498037748754595 uid 65534 nobody/nogroup 127.0.0.1 "
        "ipv4:127.0.0.1:43078 SMB3_11 enc -/none sign -/none",
        "tcon 1596085962 of 1111604911 pid 29455 [pub] 127.0.0.1 "
        "2026-12-13T07:06:17.348891+00:00 enc -/none sign -/none",
        "open 3 pid 29455 uid 65534 [/tmp/w29rec/run/share/a.txt] in [/tmp/w29rec/run/share] as "
        "[a.txt] access READ_DATA,WRITE_DATA share READ,WRITE oplock - lease - at "
        "2026-12-13T07:06:17.358126+00:00"}},
      {"names.json", NamesLines("")},
      // A later Samba's additions are passed over; a new access flag is a word more.
      {"unknown_fields.json", NamesLines(",NEW_RIGHT")},
      {"several_clients.json",
       Joined({severalSessions, {kJuergensTreeConnect}, opensBefore, {kJuergensOpen},
               {kBatchOplockOpen}})},
      {"session_without_tree_connect.json",
       Joined({severalSessions, opensBefore, {kBatchOplockOpen}})},
  };
  for (const RecordedCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    SambaStatus status;
    std::string problem;
    ASSERT_TRUE(samba_server::ParseSambaStatus(Recorded(c.fixture), status, problem)) << problem;
    EXPECT_EQ(Lines(status), c.lines);
    EXPECT_EQ(problem, "");
  }
}

TEST(StatusParsing, OutputThatSmbstatusDoesNotPrintIsRefusedWithAReason) {
  struct Case {
    std::string text;
    const char* reason;  // a piece of the problem sentence
  };
  const Case cases[] = {
      {Recorded("truncated.json"), "not JSON"},
      {"", "not JSON"},
      // What smbstatus prints without --json.
      {"\nSamba version 4.17.12-Debian\nPID     Username     Group\n", "not JSON"},
      {"{\"sessions\": {}} trailing", "not JSON"},
      {"[]", "not a JSON object"},
      {"\"sessions\"", "not a JSON object"},
      {"{\"sessions\": []}", "\"sessions\" is not an object"},
      {"{\"tcons\": {\"1\": \"pub\"}}", "\"tcons\" holds \"1\", which is not an object"},
      {"{\"open_files\": {\"/srv/a\": 7}}", "\"open_files\" holds \"/srv/a\""},
      {"{\"open_files\": {\"/srv/a\": {\"opens\": [1]}}}", "\"open_files\" of \"/srv/a\": \"opens\""},
      {"{\"sessions\": {\"1\": {\"uid\": 1e999999}}}", "not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    SambaStatus status;
    status.sessions.resize(1);
    std::string problem;
    EXPECT_FALSE(samba_server::ParseSambaStatus(c.text, status, problem));
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_EQ(problem.rfind("smbstatus --json printed", 0), 0u) << problem;
    EXPECT_TRUE(status.sessions.empty() && status.treeConnects.empty() && status.opens.empty());
  }
}

// Members of unexpected types describe nothing: they are taken as absent.
TEST(StatusParsing, MembersOfOtherTypesAreTakenAsAbsent) {
  SambaStatus status;
  std::string problem;
  ASSERT_TRUE(samba_server::ParseSambaStatus(
      R"({"sessions": {"7": {"username": 5, "uid": -1, "server_id": "x", "encryption": [1],
          "signing": {"cipher": null, "degree": true}, "remote_machine": {"a": 1}}}})",
      status, problem))
      << problem;
  ASSERT_EQ(status.sessions.size(), 1u);
  const Session& session = status.sessions[0];
  EXPECT_EQ(session.sessionId, "7");
  EXPECT_EQ(session.userName, "5");
  EXPECT_EQ(session.uid, "-1");
  EXPECT_EQ(session.process.pid, "");
  EXPECT_EQ(session.encryption.cipher, "");
  EXPECT_EQ(session.signing.cipher, "");
  EXPECT_EQ(session.signing.degree, "");
  EXPECT_EQ(session.remoteMachine, "");
}

class StatusReadingTest : public SessionTest {};

TEST_F(StatusReadingTest, NobodyIsConnectedWhenSmbdDoesNotRunOrSmbstatusIsMissing) {
  ServerLists(Recorded("several_clients.json"));
  simulation.SetSmbdPid(0);
  StatusReading reading = samba_server::ReadSambaStatus();
  EXPECT_EQ(reading.outcome, StatusReading::Outcome::kNoServer);
  EXPECT_TRUE(reading.status.sessions.empty());

  simulation.SetSmbdPid(getpid());
  ASSERT_EQ(unlink("/usr/bin/smbstatus"), 0);
  reading = samba_server::ReadSambaStatus();
  EXPECT_EQ(reading.outcome, StatusReading::Outcome::kNoServer);
  EXPECT_TRUE(reading.status.sessions.empty());
  EXPECT_TRUE(simulation.Commands().empty()) << "smbstatus ran";
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(StatusReadingTest, ReadsWhatSmbstatusPrintsWhileSmbdRuns) {
  ServerLists(Recorded("one_guest.json"));
  const StatusReading reading = samba_server::ReadSambaStatus();
  ASSERT_EQ(reading.outcome, StatusReading::Outcome::kRead) << reading.problem;
  ASSERT_EQ(reading.status.sessions.size(), 1u);
  EXPECT_EQ(reading.status.sessions[0].userName, "nobody");
  ASSERT_EQ(simulation.Commands().size(), 1u);
  EXPECT_EQ(simulation.Commands()[0].args, std::vector<std::string>{"--json"});
}

TEST_F(StatusReadingTest, AFailedOrMalformedAnswerIsAFailureLoggedAtError) {
  struct Case {
    std::string output;
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {Recorded("truncated.json"), 0, "smbstatus --json printed what is not JSON"},
      {"", 1, "smbstatus --json failed (exit status 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    simulation.ClearLog();
    ServerLists(c.output, c.status);
    const StatusReading reading = samba_server::ReadSambaStatus();
    EXPECT_EQ(reading.outcome, StatusReading::Outcome::kFailed);
    EXPECT_EQ(reading.problem.rfind(c.reason, 0), 0u) << reading.problem;
    EXPECT_EQ(ErrorLog(), std::vector<std::string>{reading.problem});
  }
}

TEST_F(StatusReadingTest, EndClientAsksSmbcontrolAndWaitsForTheProcessToEnd) {
  ChildProcess client(300);
  simulation.ScriptCommand("smbcontrol", {"--", client.pid(), "shutdown"}, 0, "");
  const auto started = std::chrono::steady_clock::now();
  std::string problem;
  EXPECT_TRUE(samba_server::EndClient(client.pid(), problem)) << problem;
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
  EXPECT_EQ(SmbcontrolRuns(), std::vector<std::string>{"-- " + client.pid() + " shutdown"});
}

TEST_F(StatusReadingTest, EndClientFailsWhenSmbcontrolFailsOrTheProcessStays) {
  ChildProcess client(60000);
  std::string problem;
  EXPECT_FALSE(samba_server::EndClient(client.pid(), problem));  // smbcontrol exits 1
  EXPECT_EQ(problem, "smbcontrol " + client.pid() + " shutdown failed (exit status 1)");

  simulation.ScriptCommand("smbcontrol", {"--", client.pid(), "shutdown"}, 0, "");
  EXPECT_FALSE(samba_server::EndClient(client.pid(), problem));
  EXPECT_EQ(problem, "smbd process " + client.pid() + " still runs 5000 ms after smbcontrol shutdown");
  EXPECT_EQ(ErrorLog().size(), 2u);
}

TEST_F(StatusReadingTest, EndClientRunsNothingForWhatIsNoProcessId) {
  for (const char* pid : {"", "0", "-1", "12a", "1 2", "99999999999"}) {
    std::string problem;
    EXPECT_FALSE(samba_server::EndClient(pid, problem)) << pid;
    EXPECT_NE(problem.find("is no smbd process id"), std::string::npos) << problem;
  }
  EXPECT_TRUE(SmbcontrolRuns().empty());
}

}  // namespace
}  // namespace session_test
