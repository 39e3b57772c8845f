// VLX_SambaSession, VLX_SambaShareConnection and VLX_SambaOpenFile: the
// instances the provider sambasession makes of what smbstatus lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "session_fixture.h"

namespace session_test {
namespace {

using cmpihost::DateTime;
using cmpihost::Instance;
using cmpihost::Outcome;
using cmpihost::Value;

// jürgen's session, connection and open in several_clients.json.
const std::string kJuergensSession = "Samba:session:2396478273:14928716095661448740";
const std::string kJuergensConnection = "Samba:connection:1635509590:14928716095661448740";
const std::string kJuergensOpen = "Samba:open:3:14928716095661448740";
// alice's open of b.txt with a batch oplock.
const std::string kBatchOpen = "Samba:open:3:9390595936246448915";

// The access rights expected on jürgen's open, as one comma-separated string.
const char* const kFullAccess =
    "READ_DATA, WRITE_DATA, APPEND_DATA, READ_EA, WRITE_EA, READ_ATTRIBUTES, WRITE_ATTRIBUTES, "
    "READ_CONTROL, SYNCHRONIZE";

// Turns a CIM datetime text into a datetime value for the expected properties.
Value At(const std::string& isoTime) {
  return Value::DateTimeValue(*DateTime::Parse(isoTime));
}

// The complete instance expected for jürgen's session. Whole instances are compared, so any
// property the provider adds or drops must be reflected here, including the Uint32 type of
// ServerProcessId.
Instance JuergensSession() {
  return Instance(ObjectOf("VLX_SambaSession", kJuergensSession))
      .set("InstanceID", kJuergensSession)
      .set("SessionId", "2396478273")
      .set("ClientUserName", "jürgen")
      .set("ClientGroupName", "staff ü")
      .set("ClientComputerName", "127.0.0.1")
      .set("ClientAddress", "127.0.0.1")
      .set("Dialect", "SMB3_11")
      .set("Encryption", "AES-128-GCM")
      .set("EncryptionDegree", "partial")
      .set("Signing", "AES-128-GMAC")
      .set("SigningDegree", "full")
      .set("ServerProcessId", Value::Uint32(28463));
}

// The expected connection has full encryption, while its session above has only partial.
Instance JuergensConnection() {
  return Instance(ObjectOf("VLX_SambaShareConnection", kJuergensConnection))
      .set("InstanceID", kJuergensConnection)
      .set("ShareName", "Team Files ü")
      .set("SessionId", "2396478273")
      .set("ClientComputerName", "127.0.0.1")
      .set("ConnectedAt", At("20261213070544.241205+000"))
      .set("Encryption", "AES-128-GCM")
      .set("EncryptionDegree", "full")
      .set("Signing", "AES-128-GMAC")
      .set("SigningDegree", "full");
}

// No oplock and no lease show as empty strings, not as absent properties.
Instance JuergensOpen() {
  return Instance(ObjectOf("VLX_SambaOpenFile", kJuergensOpen))
      .set("InstanceID", kJuergensOpen)
      .set("Path", "/tmp/w29rec/run/other/my notes ü.txt")
      .set("ShareName", "Team Files ü")
      .set("ShareRelativePath", "my notes ü.txt")
      .set("ClientUserName", "jürgen")
      .set("AccessGranted", kFullAccess)
      .set("ShareMode", "READ, WRITE, DELETE")
      .set("Oplock", "")
      .set("Lease", "")
      .set("OpenedAt", At("20261213070544.242987+000"));
}

// Linear search by the InstanceID property. It returns null when no instance has that value or an
// instance lacks the property.
const Instance* Find(const std::vector<Instance>& instances, const std::string& instanceID) {
  for (const Instance& instance : instances) {
    const Value* key = instance.properties.find("InstanceID");
    if (key != nullptr && key->asString() == instanceID) return &instance;
  }
  return nullptr;
}

class SessionInstancesTest : public SessionTest {
 public:
  SessionInstancesTest() { ServerLists(Recorded("several_clients.json")); }
};

// For each class: enumerate, check the count, and compare jürgen's object in full. Then the names
// must come in the same order as the instances, and each name must get back exactly that instance
// from getInstance.
TEST_F(SessionInstancesTest, EachClassShowsWhatSmbstatusListsWithItsValues) {
  struct Case {
    const char* className;
    std::size_t count;
    Instance expected;
  };
  const Case cases[] = {
      {"VLX_SambaSession", 5, JuergensSession()},
      {"VLX_SambaShareConnection", 5, JuergensConnection()},
      {"VLX_SambaOpenFile", 4, JuergensOpen()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const Outcome enumerated = objects.enumInstances(root, ClassPath(c.className));
    ASSERT_TRUE(enumerated.ok()) << enumerated.status.text();
    EXPECT_EQ(enumerated.doneCount(), 1u);
    const std::vector<Instance> instances = enumerated.instances();
    EXPECT_EQ(instances.size(), c.count);
    const Instance* found = Find(instances, c.expected.properties.at("InstanceID").asString());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, c.expected);

    // The names are the paths of the instances; each path gets its instance back.
    const Outcome names = objects.enumInstanceNames(root, ClassPath(c.className));
    ASSERT_TRUE(names.ok());
    ASSERT_EQ(names.paths().size(), instances.size());
    for (std::size_t i = 0; i < instances.size(); ++i) {
      EXPECT_EQ(names.paths()[i], instances[i].path);
      const Outcome got = objects.getInstance(root, names.paths()[i]);
      ASSERT_TRUE(got.ok()) << got.status.text();
      EXPECT_EQ(got.instances(), std::vector<Instance>{instances[i]});
    }
  }
}

// alice's open gets its user from her session and shows the batch oplock as "EXCLUSIVE, BATCH".
TEST_F(SessionInstancesTest, AnOpenNamesTheUserOfItsSessionAndItsOplock) {
  const Outcome got = objects.getInstance(root, ObjectOf("VLX_SambaOpenFile", kBatchOpen));
  ASSERT_TRUE(got.ok()) << got.status.text();
  const Instance open = got.instances().at(0);
  EXPECT_EQ(open.properties.at("ClientUserName").asString(), "alice");
  EXPECT_EQ(open.properties.at("ShareName").asString(), "pub");
  EXPECT_EQ(open.properties.at("ShareRelativePath").asString(), "b.txt");
  EXPECT_EQ(open.properties.at("Oplock").asString(), "EXCLUSIVE, BATCH");
  EXPECT_EQ(open.properties.at("Lease").asString(), "");
}

// A key stays only while its object lives in the same smbd process: the same
// session id served by another process is another session.
TEST_F(SessionInstancesTest, AKeyNamesOnlyTheObjectThatLivesNow) {
  // These are a wrong last part, a missing last part, a wrong session number, and a connection's
  // id asked for under the session class. Each must be not found and give no instance.
  for (const std::string& gone :
       {std::string("Samba:session:2396478273:1"), std::string("Samba:session:2396478273"),
        std::string("Samba:session:1:14928716095661448740"), kJuergensConnection}) {
    SCOPED_TRACE(gone);
    const Outcome got = objects.getInstance(root, ObjectOf("VLX_SambaSession", gone));
    EXPECT_EQ(got.status.rc, CMPI_RC_ERR_NOT_FOUND);
    EXPECT_TRUE(got.instances().empty());
  }
  // After close-share jürgen's session stays and his connection is gone.
  ServerLists(Recorded("session_without_tree_connect.json"));
  EXPECT_TRUE(objects.getInstance(root, ObjectOf("VLX_SambaSession", kJuergensSession)).ok());
  EXPECT_EQ(objects.getInstance(root, ObjectOf("VLX_SambaShareConnection", kJuergensConnection))
                .status.rc,
            CMPI_RC_ERR_NOT_FOUND);
}

TEST_F(SessionInstancesTest, ASuperclassGetsTheObjectsOfEveryClassBelowIt) {
  struct Case {
    const char* requested;
    std::vector<std::string> classes;  // the class of each object, in order
  };
  // The counts match several_clients.json: five sessions, five connections, four opens.
  const std::vector<std::string> sessions(5, "VLX_SambaSession");
  const std::vector<std::string> connections(5, "VLX_SambaShareConnection");
  const std::vector<std::string> opens(4, "VLX_SambaOpenFile");
  std::vector<std::string> pipes = sessions;
  pipes.insert(pipes.end(), connections.begin(), connections.end());
  std::vector<std::string> all = pipes;
  all.insert(all.end(), opens.begin(), opens.end());
  // CIM_NetworkPipe gives sessions, then connections. LogicalElement and ManagedElement add the
  // opens after them. Lower-case names still match, and unrelated classes give nothing without an
  // error.
  const Case cases[] = {
      {"CIM_NetworkPipe", pipes},   {"cim_logicalelement", all}, {"CIM_ManagedElement", all},
      {"vlx_sambaopenfile", opens}, {"CIM_Service", {}},         {"VLX_SambaFileShare", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    const Outcome names = objects.enumInstanceNames(root, ClassPath(c.requested));
    ASSERT_TRUE(names.ok());
    std::vector<std::string> classes;
    for (const ObjectPath& path : names.paths()) classes.push_back(path.className);
    EXPECT_EQ(classes, c.classes);
  }
}

TEST_F(SessionInstancesTest, NoServerMeansNoObjectsAndNoError) {
  // Checks each class for an empty success that is closed once, a not-found get, and no logged
  // error.
  const auto expectEmpty = [&](const char* why) {
    SCOPED_TRACE(why);
    for (const char* className : {"VLX_SambaSession", "VLX_SambaShareConnection", "VLX_SambaOpenFile"}) {
      const Outcome enumerated = objects.enumInstances(root, ClassPath(className));
      EXPECT_TRUE(enumerated.ok()) << enumerated.status.text();
      EXPECT_TRUE(enumerated.items.empty());
      EXPECT_EQ(enumerated.doneCount(), 1u);
    }
    EXPECT_EQ(objects.getInstance(root, ObjectOf("VLX_SambaSession", kJuergensSession)).status.rc,
              CMPI_RC_ERR_NOT_FOUND);
    EXPECT_TRUE(ErrorLog().empty());
  };
  // A pid of 0 stands for smbd not running.
  simulation.SetSmbdPid(0);
  expectEmpty("smbd does not run");
  simulation.SetSmbdPid(getpid());
  // smbd runs, but the smbstatus program itself is removed.
  ASSERT_EQ(unlink("/usr/bin/smbstatus"), 0);
  expectEmpty("smbstatus is missing");
}

TEST_F(SessionInstancesTest, OutputThatDoesNotParseIsAClearErrorAndLogged) {
  // truncated.json is names.json cut in the middle, so the output does not parse.
  ServerLists(Recorded("truncated.json"));
  for (const char* className : {"VLX_SambaSession", "VLX_SambaOpenFile"}) {
    SCOPED_TRACE(className);
    // The log is cleared per class so that each failure's log entry is checked on its own.
    simulation.ClearLog();
    const Outcome enumerated = objects.enumInstances(root, ClassPath(className));
    EXPECT_EQ(enumerated.status.rc, CMPI_RC_ERR_FAILED);
    ASSERT_TRUE(enumerated.status.message.has_value());
    // rfind at position 0 returning 0 means the message starts with this prefix.
    EXPECT_EQ(enumerated.status.message->rfind("smbstatus --json printed what is not JSON: ", 0), 0u)
        << *enumerated.status.message;
    // The parse failure must reach the caller as a status, not as an escaped exception. The same
    // message must be logged exactly once.
    EXPECT_FALSE(enumerated.exceptionEscaped);
    EXPECT_TRUE(enumerated.items.empty());
    EXPECT_EQ(ErrorLog(), std::vector<std::string>{*enumerated.status.message});
  }
}

TEST_F(SessionInstancesTest, AnUnprivilegedCallerSeesNothing) {
  for (const char* className : {"VLX_SambaSession", "VLX_SambaShareConnection", "VLX_SambaOpenFile"}) {
    SCOPED_TRACE(className);
    for (const Outcome& outcome : {objects.enumInstances(stranger, ClassPath(className)),
                                   objects.enumInstanceNames(stranger, ClassPath(className))}) {
      EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_ACCESS_DENIED);
      EXPECT_TRUE(outcome.items.empty());
      // A refusal closes no result, unlike an empty success, which closes one.
      EXPECT_EQ(outcome.doneCount(), 0u);
    }
  }
  EXPECT_EQ(objects.getInstance(stranger, ObjectOf("VLX_SambaSession", kJuergensSession)).status.rc,
            CMPI_RC_ERR_ACCESS_DENIED);
  EXPECT_TRUE(simulation.Commands().empty()) << "smbstatus ran for a refused caller";
}

// One process may serve several shares to one session; the open's share is
// then the one whose directory smb.conf names as the open's.
TEST_F(SessionInstancesTest, AnOpenIsTiedToTheShareWhoseDirectoryItWasOpenedIn) {
  // Session 5, both tree connects and both opens share this server_id, so one process serves two
  // shares to one session.
  const std::string process = R"("server_id": {"pid": "41", "unique_id": "77"})";
  // The first open's service_path ends in a slash where smb.conf's path has none, yet it still
  // matches Team Files ü. The second open's directory is named by no share in smb.conf.
  const std::string status =
      R"({"sessions": {"5": {)" + process + R"(, "uid": 1000, "username": "ann"}},
          "tcons": {"8": {"service": "pub", "session_id": "5", )" + process + R"(},
                    "9": {"service": "Team Files ü", "session_id": "5", )" + process + R"(}},
          "open_files": {
            "/tmp/w29rec/run/other/x": {"service_path": "/tmp/w29rec/run/other/", "filename": "x",
               "opens": {"41/1": {)" + process + R"(, "uid": 1000, "share_file_id": "1"}}},
            "/srv/elsewhere/y": {"service_path": "/srv/elsewhere", "filename": "y",
               "opens": {"41/2": {)" + process + R"(, "uid": 1000, "share_file_id": "2"}}}}})";
  ServerLists(status);
  const Outcome enumerated = objects.enumInstances(root, ClassPath("VLX_SambaOpenFile"));
  ASSERT_TRUE(enumerated.ok()) << enumerated.status.text();
  ASSERT_EQ(enumerated.instances().size(), 2u);
  EXPECT_EQ(enumerated.instances()[0].properties.at("ShareName").asString(), "Team Files ü");
  EXPECT_EQ(enumerated.instances()[0].properties.at("ClientUserName").asString(), "ann");
  // An open whose directory matches no share gets an empty ShareName rather than no property.
  EXPECT_EQ(enumerated.instances()[1].properties.at("ShareName").asString(), "");
  // What smbstatus leaves out is not set: no time, no process id.
  EXPECT_EQ(enumerated.instances()[0].properties.find("OpenedAt"), nullptr);
}

}  // namespace
}  // namespace session_test
