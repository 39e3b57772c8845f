// The indication interface around the comparison: who may subscribe, every
// way smb.conf changes (replaced, written in place, behind symbolic links,
// through the service's methods), changes of Samba's registry by hand, and
// the watch thread's life.
#include <fcntl.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lifecycle_fixture.h"

namespace lifecycle_test {
namespace {

using cmpihost::Status;

const Status kDenied{CMPI_RC_ERR_ACCESS_DENIED, std::nullopt};
const Status kNotSupported{CMPI_RC_ERR_NOT_SUPPORTED, std::nullopt};

const char* const kInitialConf = "[global]\n   workgroup = TEAM\n\n[a]\n   path = /srv/a\n";

std::vector<Seen> SeenIn(const std::vector<cmpihost::DeliveredIndication>& delivered) {
  std::vector<Seen> seen;
  for (const auto& d : delivered) seen.push_back(Describe(d.indication));
  std::sort(seen.begin(), seen.end());
  return seen;
}

// Opens `path` with `flags`, waits well beyond the watch's quiet time, then
// writes `text` and closes it.
void WriteSlowly(const char* path, int flags, const std::string& text) {
  const int fd = ::open(path, flags | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(::close(fd), 0);
}

// Runs net conf ARGS as an administrator would, by hand: the machine's own
// net, against the simulated host's registry.
bool NetConf(std::vector<std::string> args) {
  args.insert(args.begin(), {"/usr/bin/net", "conf"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<Seen> CreationOf(const std::string& share) {
  return {{"CIM_InstCreation", kSettingClass, share}, {"CIM_InstCreation", kShareClass, share}};
}

TEST_F(LifecycleTest, OnlyAPrivilegedSubscriberIsAuthorizedAndActivated) {
  const cmpihost::ObjectPath path = FilterClassPath();
  const auto guest = cmpihost::Context::Principal(kGuest);
  const std::size_t threads = ThreadCount();

  EXPECT_EQ(indications_.authorizeFilter(Admin(), "CIM_InstCreation", path, std::string(kAdmin)).status, Status{});
  // The owner is the subscriber, whoever the context names.
  EXPECT_EQ(indications_.authorizeFilter(Admin(), "CIM_InstCreation", path, std::string(kGuest)).status,
            kDenied);
  EXPECT_EQ(indications_.authorizeFilter(guest, "CIM_InstCreation", path, std::string(kAdmin)).status, Status{});
  // Without an owner the context's principal counts.
  EXPECT_EQ(indications_.authorizeFilter(guest, "CIM_InstCreation", path, std::nullopt).status,
            kDenied);
  EXPECT_EQ(indications_.authorizeFilter(cmpihost::Context(), "CIM_InstCreation", path, std::nullopt).status,
            kDenied);

  ASSERT_EQ(indications_.enableIndications(Admin()).status, Status{});
  EXPECT_EQ(indications_.activateFilter(guest, "CIM_InstCreation", path).status,
            kDenied);
  // No watch runs for a refused subscriber, so nothing can be delivered.
  EXPECT_EQ(ThreadCount(), threads);

  EXPECT_EQ(indications_.mustPoll(Admin(), "CIM_InstCreation", path).status,
            kNotSupported);
}

TEST_F(LifecycleTest, WithoutSambaTheSubscriptionFails) {
  sim_.InstallSamba(false);
  const cmpihost::Outcome outcome =
      indications_.authorizeFilter(Admin(), "CIM_InstCreation", FilterClassPath(), std::string(kAdmin));
  EXPECT_EQ(outcome.status, (Status{CMPI_RC_ERR_FAILED, std::string("No Samba Service found on this machine")}));
}

// However smb.conf is changed, the watch sees it.
TEST_F(LifecycleTest, EveryWayOfChangingTheFileIsSeen) {
  struct Way {
    const char* what;
    std::function<void(const std::string& text)> write;
  };
  namespace fs = std::filesystem;
  const std::vector<Way> ways = {
      {"written in place", [](const std::string& text) { simhost::SimulatedHost::WriteFile(kSmbConf, text); }},
      {"replaced by rename", [](const std::string& text) { ReplaceSmbConf(text); }},
      // Slow writers: read in the pause, the file would lack every share.
      {"written in place by a writer that pauses after emptying it",
       [](const std::string& text) { WriteSlowly(kSmbConf, O_WRONLY | O_TRUNC, text); }},
      {"copied over by a writer that pauses after making it anew",
       [](const std::string& text) {
         ASSERT_EQ(::unlink(kSmbConf), 0);
         WriteSlowly(kSmbConf, O_WRONLY | O_CREAT | O_EXCL, text);
       }},
      // The old file ends (its last reader closes it) only in the writer's pause.
      {"copied over while a reader still holds the old file, which it closes in the writer's pause",
       [](const std::string& text) {
         const int reader = ::open(kSmbConf, O_RDONLY | O_CLOEXEC);
         ASSERT_GE(reader, 0);
         ASSERT_EQ(::unlink(kSmbConf), 0);
         const int writer = ::open(kSmbConf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
         ASSERT_GE(writer, 0);
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
         EXPECT_EQ(::close(reader), 0);
         std::this_thread::sleep_for(std::chrono::milliseconds(300));
         EXPECT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
         EXPECT_EQ(::close(writer), 0);
       }},
      // Read in the pause, smb.conf would be gone with every share.
      {"removed, and made anew after a pause",
       [](const std::string& text) {
         ASSERT_EQ(::unlink(kSmbConf), 0);
         std::this_thread::sleep_for(std::chrono::milliseconds(200));
         simhost::SimulatedHost::WriteFile(kSmbConf, text);
       }},
      {"replaced behind a symbolic link, in the target's directory",
       [](const std::string& text) {
         simhost::SimulatedHost::WriteFile("/etc/samba-real/smb.conf.new", text);
         ASSERT_EQ(rename("/etc/samba-real/smb.conf.new", "/etc/samba-real/smb.conf"), 0);
       }},
      {"a symbolic link turned to another file",
       [](const std::string& text) {
         simhost::SimulatedHost::WriteFile("/etc/samba-real/other.conf", text);
         fs::create_symlink("/etc/samba-real/other.conf", "/etc/samba/smb.conf.link");
         ASSERT_EQ(rename("/etc/samba/smb.conf.link", kSmbConf), 0);
       }},
      {"written in place behind the new link",
       [](const std::string& text) { simhost::SimulatedHost::WriteFile("/etc/samba-real/other.conf", text); }},
  };

  ReplaceSmbConf(kInitialConf);
  Subscribe();
  std::string text = kInitialConf;
  int number = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    if (std::string(way.what) == "replaced behind a symbolic link, in the target's directory") {
      // From here on smb.conf is a link into another directory.
      fs::create_directories("/etc/samba-real");
      simhost::SimulatedHost::WriteFile("/etc/samba-real/smb.conf", text);
      fs::create_symlink("/etc/samba-real/smb.conf", "/etc/samba/smb.conf.link");
      ASSERT_EQ(rename("/etc/samba/smb.conf.link", kSmbConf), 0);
      DeliveredBeforeMarker();  // the link itself changes nothing the providers show
      text = sim_.ReadFile(kSmbConf);
    }
    const std::string share = "way" + std::to_string(++number);
    text += "[" + share + "]\n   path = /srv/" + share + "\n";
    way.write(text);
    EXPECT_EQ(SeenIn(DeliveredBeforeMarker()), CreationOf(share));
    text = sim_.ReadFile(kSmbConf);
  }
}

// The service's own methods change smb.conf like anyone else.
TEST_F(LifecycleTest, TheServiceMethodsAreSeen) {
  std::filesystem::create_directories("/run/shares/docs");
  ReplaceSmbConf(kInitialConf);
  Subscribe();
  cmpihost::MethodMI methods = library_.methodMI("quendor");
  const cmpihost::ObjectPath service = cmpihost::ObjectPath(kNameSpace, kServiceClass)
                                           .key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
                                           .key("SystemName", "VLX_UnitaryComputerSystem")
                                           .key("CreationClassName", kServiceClass)
                                           .key("Name", "sambaservice");
  cmpihost::ValueList create;
  create.set("goal", "Samba:docs\";Comment=Team files");
  create.set("SharedElementPath", "/run/shares/docs");
  cmpihost::ValueList modify;
  modify.set("goal", "Samba:docs\";ReadOnly=false");
  cmpihost::ValueList release;
  release.set("TheShare", cmpihost::Value::Ref(cmpihost::ObjectPath(kNameSpace, kShareClass).key("InstanceID", "Samba:docs")));

  struct Step {
    const char* method;
    cmpihost::ValueList in;
    const char* indicationClass;
  };
  for (const Step& step : {Step{"CreateExportedShare", create, "CIM_InstCreation"},
                           Step{"ModifyExportedShare", modify, "CIM_InstModification"},
                           Step{"ReleaseExportedShare", release, "CIM_InstDeletion"}}) {
    SCOPED_TRACE(step.method);
    const cmpihost::Outcome outcome = methods.invokeMethod(Admin(), service, step.method, step.in);
    ASSERT_EQ(outcome.status, Status{}) << outcome.status.text();
    ASSERT_EQ(outcome.returnValue(), cmpihost::Value::Uint32(0));
    const std::vector<Seen> expected = {{step.indicationClass, kSettingClass, "docs"},
                                        {step.indicationClass, kShareClass, "docs"}};
    EXPECT_EQ(SeenIn(DeliveredBeforeMarker()), expected);
  }
}

// With smb.conf taking shares and globals from Samba's registry, changes
// made there with net conf are seen; the watch's own readings of the
// registry are none.
TEST_F(LifecycleTest, HandChangesOfTheRegistryAreSeen) {
  ReplaceSmbConf(std::string(kInitialConf) + "[global]\n   include = registry\n");
  Subscribe();
  struct Step {
    std::vector<std::string> args;
    std::vector<Seen> expected;
  };
  const std::vector<Step> steps = {
      {{"setparm", "regdocs", "path", "/srv/regdocs"}, CreationOf("regdocs")},
      {{"setparm", "regdocs", "comment", "by hand"},
       {{"CIM_InstModification", kSettingClass, "regdocs"}, {"CIM_InstModification", kShareClass, "regdocs"}}},
      {{"setparm", "global", "workgroup", "other"}, {{"CIM_InstModification", kServiceClass, ""}}},
      {{"setparm", "regdocs", "create mask", "0700"}, {}},  // no class shows it
      {{"delshare", "regdocs"},
       {{"CIM_InstDeletion", kSettingClass, "regdocs"}, {"CIM_InstDeletion", kShareClass, "regdocs"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.args.front() + " " + step.args[1]);
    ASSERT_TRUE(NetConf(step.args));
    // Seen without any change of smb.conf, before the markers.
    if (!step.expected.empty()) {
      EXPECT_TRUE(host_.waitForDeliveries(step.expected.size(), kPatience));
    }
    EXPECT_EQ(SeenIn(DeliveredBeforeMarker()), step.expected);
  }
  // Every reading runs net conf list, which opens the registry for writing
  // and changes nothing: the watch settles. (The service of the last change
  // is read after its indications went, so a first spell may still see the
  // service's commands; readings that set off one another never settle.)
  bool quiet = false;
  for (int spell = 0; spell < 4 && !quiet; ++spell) {
    sim_.ClearCommands();
    usleep(500 * 1000);
    quiet = sim_.Commands().empty();
  }
  EXPECT_TRUE(quiet);
}

// The watch thread lives while a filter is active and indications are
// enabled, and every way out stops it and waits for it.
TEST_F(LifecycleTest, TheWatchRunsOnlyWhileAFilterIsActiveAndEnabled) {
  ReplaceSmbConf(kInitialConf);
  const std::size_t threads = ThreadCount();
  const cmpihost::ObjectPath creation = FilterClassPath("CIM_InstCreation");
  const cmpihost::ObjectPath deletion = FilterClassPath("CIM_InstDeletion");

  // Activated but not yet enabled: no watch.
  ASSERT_EQ(indications_.activateFilter(Admin(), "CIM_InstCreation", creation).status, Status{});
  EXPECT_EQ(ThreadCount(), threads);
  ASSERT_EQ(indications_.enableIndications(Admin()).status, Status{});
  EXPECT_EQ(ThreadCount(), threads + 1);

  // A second filter shares the one watch; it outlives the first filter.
  ASSERT_EQ(indications_.activateFilter(Admin(), "CIM_InstDeletion", deletion).status, Status{});
  EXPECT_EQ(ThreadCount(), threads + 1);
  ASSERT_EQ(indications_.deActivateFilter(Admin(), "CIM_InstCreation", creation).status, Status{});
  EXPECT_EQ(ThreadCount(), threads + 1);
  EXPECT_EQ(SeenIn(DeliveredBeforeMarker()), std::vector<Seen>{});

  // The last filter goes: the watch stops, and a change then gives nothing.
  ASSERT_EQ(indications_.deActivateFilter(Admin(), "CIM_InstDeletion", deletion).status, Status{});
  EXPECT_EQ(ThreadCount(), threads);
  ReplaceSmbConf(kInitialConf);  // drops the marker share
  // Activated again (the object manager enables only once): a fresh reading,
  // so the change made while nobody watched gives nothing.
  ASSERT_EQ(indications_.activateFilter(Admin(), "CIM_InstCreation", creation).status, Status{});
  EXPECT_EQ(ThreadCount(), threads + 1);
  EXPECT_EQ(SeenIn(DeliveredBeforeMarker()), std::vector<Seen>{});

  // disableIndications stops it; enableIndications starts it again.
  ASSERT_EQ(indications_.disableIndications(Admin()).status, Status{});
  EXPECT_EQ(ThreadCount(), threads);
  ASSERT_EQ(indications_.enableIndications(Admin()).status, Status{});
  EXPECT_EQ(ThreadCount(), threads + 1);

  // The object manager's cleanup stops it as well.
  EXPECT_EQ(indications_.cleanup(Admin(), true).status, Status{});
  EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(LifecycleTest, UnloadingTheLibraryLeavesNoThread) {
  ReplaceSmbConf(kInitialConf);
  const std::size_t threads = ThreadCount();
  {
    cmpihost::Library library(host_, VANTREL_LIBRARY);
    cmpihost::IndicationMI mi = library.indicationMI("sambalifecycle");
    ASSERT_EQ(mi.activateFilter(Admin(), "CIM_InstCreation", FilterClassPath()).status, Status{});
    ASSERT_EQ(mi.enableIndications(Admin()).status, Status{});
    EXPECT_EQ(ThreadCount(), threads + 1);
  }
  EXPECT_EQ(ThreadCount(), threads);
}

}  // namespace
}  // namespace lifecycle_test
