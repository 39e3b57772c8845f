// The associations of the provider sambasessionassn, walked both ways: a
// share to its connections, a session to its connections and to the files
// it holds open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_fixture.h"

namespace session_test {
namespace {

using cmpihost::AssocFilter;
using cmpihost::Instance;
using cmpihost::Outcome;

// Objects of several_clients.json: jürgen's session, connection (to "Team
// Files ü") and open; alice's second session with its connection to "pub"
// and its open of b.txt; the other three connections to "pub".
const ObjectPath kJuergen = ObjectOf("VLX_SambaSession", "Samba:session:2396478273:14928716095661448740");
const ObjectPath kJuergensConnection =
    ObjectOf("VLX_SambaShareConnection", "Samba:connection:1635509590:14928716095661448740");
const ObjectPath kJuergensOpen = ObjectOf("VLX_SambaOpenFile", "Samba:open:3:14928716095661448740");
const ObjectPath kAlice = ObjectOf("VLX_SambaSession", "Samba:session:2153027399:9390595936246448915");
const ObjectPath kAlicesConnection =
    ObjectOf("VLX_SambaShareConnection", "Samba:connection:1823902985:9390595936246448915");
const ObjectPath kAlicesOpen = ObjectOf("VLX_SambaOpenFile", "Samba:open:3:9390595936246448915");
// Listed in the order associatorNames must return them for the share pub, with alice's connection
// third. The tests compare whole vectors, so both the members and their order are checked.
const std::vector<ObjectPath> kPubConnections = {
    ObjectOf("VLX_SambaShareConnection", "Samba:connection:576353822:3408147911535525072"),
    ObjectOf("VLX_SambaShareConnection", "Samba:connection:2006885021:366094009266781618"),
    kAlicesConnection,
    ObjectOf("VLX_SambaShareConnection", "Samba:connection:3979055596:10839473751550554819"),
};

// Builds the path of one association instance in kNameSpace. Its two keys are references, named by
// their roles and added in argument order. The helpers below fix which end plays which role.
ObjectPath Association(const std::string& className, const std::string& firstRole,
                       const ObjectPath& first, const std::string& secondRole,
                       const ObjectPath& second) {
  return ObjectPath(kNameSpace, className).key(firstRole, first).key(secondRole, second);
}

// The share is the Antecedent and the connection the Dependent. That is why the antecedents filter
// leads from a connection to its share alone.
ObjectPath ShareConnection(const ObjectPath& share, const ObjectPath& connection) {
  return Association("VLX_SambaShareConnectionAssn", "Antecedent", share, "Dependent", connection);
}
// The session is the GroupComponent and the connection the PartComponent. The parts filter and the
// "connection as part" reference case rely on these role names.
ObjectPath SessionConnection(const ObjectPath& session, const ObjectPath& connection) {
  return Association("VLX_SambaSessionConnectionAssn", "GroupComponent", session, "PartComponent",
                     connection);
}
// Uses the same two roles as the share-connection association, with the session as Antecedent and
// the open as Dependent.
ObjectPath SessionOpen(const ObjectPath& session, const ObjectPath& open) {
  return Association("VLX_SambaSessionOpenFileAssn", "Antecedent", session, "Dependent", open);
}

// Every test here starts from several_clients.json as the smbstatus output, on top of the host
// that SessionTest prepares.
class SessionAssociationsTest : public SessionTest {
 public:
  SessionAssociationsTest() { ServerLists(Recorded("several_clients.json")); }
};

// Each case runs associatorNames and associators with the same source and filter. Both must give
// the same paths in the same order, so names and full instances stay in step. An empty filter
// restricts nothing. A source that is gone, or of a class the provider does not link, reaches
// nothing without an error.
TEST_F(SessionAssociationsTest, EveryObjectReachesWhatBelongsToIt) {
  struct Case {
    const char* label;
    ObjectPath source;
    AssocFilter filter;
    std::vector<ObjectPath> reached;
  };
  AssocFilter openFiles;
  openFiles.assocClass = "VLX_SambaSessionOpenFileAssn";
  AssocFilter dependents;  // CIM_Dependency ties a session to its opens alone
  dependents.assocClass = "CIM_Dependency";
  AssocFilter parts;
  parts.role = "GroupComponent";
  AssocFilter connections;
  // Written in mixed case on purpose: the session case still reaches the connection, so the result
  // class must match without regard to letter case.
  connections.resultClass = "vlx_sambasharecONNECTION";
  AssocFilter antecedents;
  // From a connection, only the share plays Antecedent; the session plays GroupComponent and is
  // left out.
  antecedents.resultRole = "Antecedent";
  AssocFilter wrongRole;
  wrongRole.role = "Dependent";
  AssocFilter pipes;
  // From a connection this keeps the session and drops the share, so a session counts as a network
  // pipe and a share does not.
  pipes.resultClass = "CIM_NetworkPipe";
  // The expected order is fixed: from a connection, the share before the session; from a session,
  // its connections before its opens. The "gone" case keeps the session number but changes the
  // last part, so it must reach nothing.
  const Case cases[] = {
      {"share pub", SharePath("pub"), {}, kPubConnections},
      {"share with blanks and UTF-8", SharePath("Team Files ü"), {}, {kJuergensConnection}},
      {"a share nobody uses", SharePath("nothere"), {}, {}},
      {"connection", kJuergensConnection, {}, {SharePath("Team Files ü"), kJuergen}},
      {"connection, to antecedents", kJuergensConnection, antecedents, {SharePath("Team Files ü")}},
      {"connection, to pipes", kJuergensConnection, pipes, {kJuergen}},
      {"session", kJuergen, {}, {kJuergensConnection, kJuergensOpen}},
      {"session, its opens", kAlice, openFiles, {kAlicesOpen}},
      {"session, as a dependency", kAlice, dependents, {kAlicesOpen}},
      {"session, as a group", kAlice, parts, {kAlicesConnection}},
      {"session, its connections", kAlice, connections, {kAlicesConnection}},
      {"session, in a role it does not play", kAlice, wrongRole, {}},
      {"open", kAlicesOpen, {}, {kAlice}},
      {"gone", ObjectOf("VLX_SambaSession", "Samba:session:2153027399:1"), {}, {}},
      {"another class", ObjectOf("VLX_SambaExportedFileShareSetting", "Samba:pub"), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // doneCount of 1 checks that the result was closed exactly once, including when nothing was
    // reached.
    const Outcome names = walks.associatorNames(root, c.source, c.filter);
    ASSERT_TRUE(names.ok()) << names.status.text();
    EXPECT_EQ(names.paths(), c.reached);
    EXPECT_EQ(names.doneCount(), 1u);
    // associators gives whole instances, and their paths must be exactly the names found above.
    const Outcome instances = walks.associators(root, c.source, c.filter);
    ASSERT_TRUE(instances.ok()) << instances.status.text();
    std::vector<ObjectPath> paths;
    for (const Instance& instance : instances.instances()) paths.push_back(instance.path);
    EXPECT_EQ(paths, c.reached);
  }
}

// Reached objects carry their properties, not just their keys. The order, share first and then
// session, matches the connection case of the first test.
TEST_F(SessionAssociationsTest, AssociatorsCarryTheWholeObjects) {
  const Outcome reached = walks.associators(root, kJuergensConnection);
  ASSERT_TRUE(reached.ok()) << reached.status.text();
  ASSERT_EQ(reached.instances().size(), 2u);
  const std::vector<Instance> instances = reached.instances();
  const Instance& share = instances[0];
  // The directory comes from the path line of [Team Files ü] in the smb.conf that SessionTest
  // writes.
  EXPECT_EQ(share.properties.at("PathName").asString(), "/tmp/w29rec/run/other");
  EXPECT_EQ(share.properties.at("ElementName").asString(), "Team Files ü");
  EXPECT_EQ(instances[1].properties.at("ClientUserName").asString(), "jürgen");
}

// referenceNames and references give the association instances themselves rather than the far
// ends. Here resultClass restricts the association class, and role restricts the part the source
// plays in it. Each returned instance must also carry its reference keys as properties with equal
// values.
TEST_F(SessionAssociationsTest, ReferencesAreTheAssociationsTheSourceTakesPartIn) {
  struct Case {
    const char* label;
    ObjectPath source;
    // An empty optional means no restriction, as for role below.
    std::optional<std::string> resultClass;
    std::optional<std::string> role;
    std::vector<ObjectPath> references;
  };
  const Case cases[] = {
      {"session", kJuergen, {}, {},
       {SessionConnection(kJuergen, kJuergensConnection), SessionOpen(kJuergen, kJuergensOpen)}},
      {"connection", kJuergensConnection, {}, {},
       {ShareConnection(SharePath("Team Files ü"), kJuergensConnection),
        SessionConnection(kJuergen, kJuergensConnection)}},
      {"connection as part", kJuergensConnection, {}, std::string("PartComponent"),
       {SessionConnection(kJuergen, kJuergensConnection)}},
      {"connection through CIM_Component", kJuergensConnection, std::string("CIM_Component"), {},
       {SessionConnection(kJuergen, kJuergensConnection)}},
      {"open", kJuergensOpen, {}, {}, {SessionOpen(kJuergen, kJuergensOpen)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome names = walks.referenceNames(root, c.source, c.resultClass, c.role);
    ASSERT_TRUE(names.ok()) << names.status.text();
    EXPECT_EQ(names.paths(), c.references);
    const Outcome instances = walks.references(root, c.source, c.resultClass, c.role);
    ASSERT_TRUE(instances.ok());
    ASSERT_EQ(instances.instances().size(), c.references.size());
    for (std::size_t i = 0; i < c.references.size(); ++i) {
      const Instance instance = instances.instances()[i];
      EXPECT_EQ(instance.path, c.references[i]);
      // The expected path's keys are the two references, so this checks that both ends are also
      // properties of the instance.
      for (const cmpihost::NamedValue& key : c.references[i].keys.items()) {
        EXPECT_EQ(instance.properties.at(key.name), key.value) << key.name;
      }
    }
  }
}

// Enumerating each association class, or a superclass of it, must list as many instances as the
// recording gives. Every listed path must get itself back from getInstance. CIM_Dependency counts
// 9, that is 5 share connections plus 4 session opens. CIM_ElementSettingData links nothing here.
TEST_F(SessionAssociationsTest, AssociationClassesListTheirInstancesAndFindEach) {
  struct Case {
    const char* requested;
    std::size_t count;
  };
  // Five connections, each to a listed share and in a listed session; four opens.
  const Case cases[] = {{"VLX_SambaShareConnectionAssn", 5},
                        {"VLX_SambaSessionConnectionAssn", 5},
                        {"VLX_SambaSessionOpenFileAssn", 4},
                        {"CIM_Dependency", 9},
                        {"CIM_NetworkPipeComposition", 5},
                        {"CIM_ElementSettingData", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    const Outcome names = links.enumInstanceNames(root, ClassPath(c.requested));
    ASSERT_TRUE(names.ok()) << names.status.text();
    EXPECT_EQ(names.paths().size(), c.count);
    for (const ObjectPath& path : names.paths()) {
      const Outcome got = links.getInstance(root, path);
      ASSERT_TRUE(got.ok()) << path.toString() << ": " << got.status.text();
      EXPECT_EQ(got.instances().at(0).path, path);
    }
  }
  // Ends that exist but do not belong together.
  for (const ObjectPath& unrelated : {SessionOpen(kAlice, kJuergensOpen),
                                      ShareConnection(SharePath("pub"), kJuergensConnection),
                                      SessionConnection(kJuergen, kAlicesConnection)}) {
    // Both ends exist, but they are not linked in the recording, so a path pairing them must not
    // be found.
    EXPECT_EQ(links.getInstance(root, unrelated).status.rc, CMPI_RC_ERR_NOT_FOUND)
        << unrelated.toString();
  }
}

// Samba serves a share by the name it has in smb.conf, whatever letter case a
// client asked for; a connection to a share smb.conf no longer has keeps its
// session but reaches no share.
TEST_F(SessionAssociationsTest, AConnectionReachesTheShareOfItsNameInSmbConf) {
  // Same directory as pub in the recorded smb.conf; only the letter case of the name differs, and
  // Team Files ü is left out.
  simulation.WriteFile("/etc/samba/smb.conf", "[PUB]\n\tpath = /tmp/w29rec/run/share\n");
  // The share is addressed by smb.conf's spelling, PUB, and still reaches all four connections
  // that smbstatus lists under pub.
  EXPECT_EQ(walks.associatorNames(root, SharePath("PUB")).paths(), kPubConnections);
  // With its share gone from smb.conf, jürgen's connection reaches only his session.
  EXPECT_EQ(walks.associatorNames(root, kJuergensConnection).paths(),
            std::vector<ObjectPath>{kJuergen});
  EXPECT_TRUE(walks.associatorNames(root, SharePath("Team Files ü")).paths().empty());
}

// Every walk and every association instance call made as "stranger" must be refused with no items.
// The last check shows the refusal comes before any command, smbstatus included, is run.
TEST_F(SessionAssociationsTest, AnUnprivilegedCallerWalksNothing) {
  for (const Outcome& outcome :
       {walks.associators(stranger, kJuergen), walks.associatorNames(stranger, SharePath("pub")),
        walks.references(stranger, kJuergen), walks.referenceNames(stranger, kJuergensOpen),
        links.enumInstances(stranger, ClassPath("VLX_SambaSessionOpenFileAssn")),
        links.getInstance(stranger, SessionOpen(kJuergen, kJuergensOpen))}) {
    EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_ACCESS_DENIED);
    EXPECT_TRUE(outcome.items.empty());
  }
  EXPECT_TRUE(simulation.Commands().empty());
}

TEST_F(SessionAssociationsTest, NoServerMeansNoAssociations) {
  // A pid of 0 makes smbd count as not running. Walks and enumerations then succeed empty, and the
  // result is still closed once.
  simulation.SetSmbdPid(0);
  EXPECT_TRUE(walks.associatorNames(root, SharePath("pub")).paths().empty());
  const Outcome all = links.enumInstanceNames(root, ClassPath("CIM_Dependency"));
  EXPECT_TRUE(all.ok());
  EXPECT_TRUE(all.items.empty());
  EXPECT_EQ(all.doneCount(), 1u);
}

}  // namespace
}  // namespace session_test
