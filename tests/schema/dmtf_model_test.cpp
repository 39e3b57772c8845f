// The Samba classes in the DMTF model: each derives from the class a generic
// client asks for, keeps the keys of its superclasses, and redeclares no
// inherited property or method with another type. Checked against an excerpt
// of the DMTF declarations kept beside the test, and that excerpt against the
// full DMTF schema where one is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "schema_files.h"

namespace schema_test {
namespace {

// These macros are string literals set at build time; FIXTURE_DIR is joined to a literal by the
// preprocessor, so it must be a literal.
const std::string kSchemaDir = SCHEMA_DIR;
const std::string kExcerpt = FIXTURE_DIR "/dmtf_superclasses.mof";
const std::string kInstalledDmtfSchema = DMTF_SCHEMA_DIR;

std::map<std::string, MofClass> OurClasses() {
  return ClassesByName(ReadMofClasses(ReadTextFile(kSchemaDir + "/VLX_SambaProviders.mof")));
}

std::map<std::string, MofClass> ExcerptClasses() {
  return ClassesByName(ReadMofClasses(ReadTextFile(kExcerpt)));
}

// Ours and the excerpt's together.
std::map<std::string, MofClass> AllClasses() {
  std::map<std::string, MofClass> all = ExcerptClasses();
  // Our classes are inserted after the excerpt, so one of ours replaces an excerpt class with the
  // same name.
  for (auto& [name, c] : OurClasses()) all[name] = c;
  return all;
}

TEST(DmtfModel, EachClassDerivesFromTheClassGenericClientsAskFor) {
  const std::map<std::string, MofClass> all = AllClasses();
  struct Row {
    std::string ourClass, superclass, root;
  };
  // Each row holds our class, the superclass it must name directly, and the class its superclass
  // chain must end at; the association rows end at an association class.
  const Row rows[] = {
      {"VLX_SambaFileShare", "CIM_FileShare", "CIM_ManagedElement"},
      {"VLX_SambaExportedFileShareSetting", "CIM_SettingData", "CIM_ManagedElement"},
      {"VLX_SambaFileExportService", "CIM_Service", "CIM_ManagedElement"},
      {"VLX_SambaElementSettingDataAssn", "CIM_ElementSettingData", "CIM_ElementSettingData"},
      {"VLX_SambaServiceAffectsElementAssn", "CIM_ServiceAffectsElement",
       "CIM_ServiceAffectsElement"},
      {"VLX_SambaSession", "CIM_NetworkPipe", "CIM_ManagedElement"},
      {"VLX_SambaShareConnection", "CIM_NetworkPipe", "CIM_ManagedElement"},
      {"VLX_SambaOpenFile", "CIM_LogicalElement", "CIM_ManagedElement"},
      {"VLX_SambaShareConnectionAssn", "CIM_Dependency", "CIM_Dependency"},
      {"VLX_SambaSessionConnectionAssn", "CIM_NetworkPipeComposition", "CIM_AbstractComponent"},
      {"VLX_SambaSessionOpenFileAssn", "CIM_Dependency", "CIM_Dependency"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ourClass);
    ASSERT_EQ(all.count(row.ourClass), 1u);
    const MofClass& c = all.at(row.ourClass);
    EXPECT_EQ(c.superclass, row.superclass);
    // The chain's last element is taken as the root, and the root must be in the excerpt; when the
    // walk stopped at a name it doesn't hold, the message names it.
    const std::vector<std::string> chain = SuperclassesOf(row.ourClass, all);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.back(), row.root);
    ASSERT_EQ(all.count(chain.back()), 1u) << "the excerpt lacks " << chain.back();
    // A class is an association exactly when its direct superclass is one.
    EXPECT_EQ(c.isAssociation, all.at(row.superclass).isAssociation);
  }
}

TEST(DmtfModel, InheritedMembersKeepTheirTypesAndKeys) {
  const std::map<std::string, MofClass> all = AllClasses();
  for (const auto& [name, ours] : OurClasses()) {
    SCOPED_TRACE(name);
    std::set<std::string> inheritedKeys;
    // Every ancestor is visited, so a member redeclared from any level up the chain is compared
    // with that level's declaration.
    for (const std::string& ancestorName : SuperclassesOf(name, all)) {
      const MofClass& ancestor = all.at(ancestorName);
      for (const MofProperty& inherited : ancestor.properties) {
        if (inherited.isKey) inheritedKeys.insert(inherited.name);
        // Inherited properties that our class doesn't redeclare are skipped; only redeclarations
        // are compared.
        const MofProperty* p = ours.property(inherited.name);
        if (p == nullptr) continue;
        SCOPED_TRACE(ancestorName + "." + inherited.name);
        EXPECT_EQ(p->isRef, inherited.isRef);
        EXPECT_EQ(p->isArray, inherited.isArray);
        // A reference may narrow to a subclass of the inherited reference's class; any other
        // property must keep exactly the inherited type.
        if (p->isRef) {
          EXPECT_TRUE(IsSameOrSubclass(p->type, inherited.type, all))
              << p->type << " does not narrow " << inherited.type;
        } else {
          EXPECT_EQ(p->type, inherited.type);
        }
      }
      for (const MofMethod& inherited : ancestor.methods) {
        const MofMethod* m = ours.method(inherited.name);
        if (m == nullptr) continue;
        SCOPED_TRACE(ancestorName + "." + inherited.name + "()");
        EXPECT_EQ(m->returnType, inherited.returnType);
        // Parameters are compared by position, so reordering them fails just as a renamed or
        // retyped one does.
        ASSERT_EQ(m->parameters.size(), inherited.parameters.size());
        for (std::size_t i = 0; i < m->parameters.size(); ++i) {
          EXPECT_EQ(m->parameters[i].name, inherited.parameters[i].name);
          EXPECT_EQ(m->parameters[i].type, inherited.parameters[i].type);
        }
      }
    }
    // A class keeps the keys its superclasses declare; below superclasses
    // that declare none (CIM_LogicalElement) it declares its own.
    const std::vector<std::string> keys = ours.keyNames();
    // Keys are compared as sets, so their order doesn't matter, but a class that inherits keys may
    // declare no extra ones.
    if (inheritedKeys.empty()) {
      EXPECT_FALSE(keys.empty());
    } else {
      EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), inheritedKeys);
    }
  }
}

// Where the DMTF schema is installed (with sfcb), the excerpt must say what
// it says: the same superclasses and the same members with the same types.
TEST(DmtfModel, ExcerptAgreesWithTheInstalledSchema) {
  // Where no schema directory exists, the test is marked skipped instead of failing.
  if (!std::filesystem::is_directory(kInstalledDmtfSchema)) {
    GTEST_SKIP() << "no DMTF schema at " << kInstalledDmtfSchema
                 << ": the excerpt is not compared with it";
  }
  std::map<std::string, std::string> files;  // class name -> file declaring it
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(kInstalledDmtfSchema)) {
    // Files are mapped by stem, so each DMTF class is looked up in the file named after it; a
    // later file with the same stem replaces an earlier one.
    if (entry.path().extension() == ".mof") files[entry.path().stem().string()] = entry.path();
  }
  for (const auto& [name, excerpt] : ExcerptClasses()) {
    SCOPED_TRACE(name);
    // The class's whole file is parsed, and the class is then found by name among the classes it
    // declares.
    ASSERT_EQ(files.count(name), 1u);
    const std::map<std::string, MofClass> declared =
        ClassesByName(ReadMofClasses(ReadTextFile(files.at(name))));
    ASSERT_EQ(declared.count(name), 1u);
    const MofClass& real = declared.at(name);
    EXPECT_EQ(excerpt.superclass, real.superclass);
    EXPECT_EQ(excerpt.isAssociation, real.isAssociation);
    // Equal counts, with every real member found in the excerpt, mean the excerpt has no extra
    // members and lacks none.
    ASSERT_EQ(excerpt.properties.size(), real.properties.size());
    for (const MofProperty& p : real.properties) {
      const MofProperty* e = excerpt.property(p.name);
      ASSERT_NE(e, nullptr) << "the excerpt lacks " << p.name;
      EXPECT_EQ(e->type, p.type) << p.name;
      EXPECT_EQ(e->isRef, p.isRef) << p.name;
      EXPECT_EQ(e->isArray, p.isArray) << p.name;
      EXPECT_EQ(e->isKey, p.isKey) << p.name;
    }
    ASSERT_EQ(excerpt.methods.size(), real.methods.size());
    for (const MofMethod& m : real.methods) {
      const MofMethod* e = excerpt.method(m.name);
      ASSERT_NE(e, nullptr) << "the excerpt lacks " << m.name << "()";
      EXPECT_EQ(e->returnType, m.returnType);
      ASSERT_EQ(e->parameters.size(), m.parameters.size()) << m.name;
      for (std::size_t i = 0; i < m.parameters.size(); ++i) {
        EXPECT_EQ(e->parameters[i].name, m.parameters[i].name);
        EXPECT_EQ(e->parameters[i].type, m.parameters[i].type);
        EXPECT_EQ(e->parameters[i].isArray, m.parameters[i].isArray);
      }
    }
  }
}

}  // namespace
}  // namespace schema_test
