/*
 * Checks how the resource manager finds files by name, creates and shares resources through
 * factories, and reloads them when their files change. Most tests use Fixture, which joins a
 * manager over the fixture tree with a fake watch, a settable time step and a counting factory.
 * Frame feeds changes to the watch, then runs Update and EndOfFrame, and a reload shows as one
 * more creation in the factory. Expected errors are taken from the test support's reports and
 * compared by function and text. The last two tests use a temporary directory and real file
 * notifications instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/FileNameFromPath.h"
#include "Core/ResourceBase.h"
#include "Core/ResourceFactoryBase.h"
#include "Core/ResourceManager.h"
#include "Platform/Os.h"
#include "Support/GfTest.h"
#include "Utilities/Allocator.h"

using namespace Glimmerfen;

namespace
{
  // The trailing slash matters: expected paths are made by appending to this string, as in Root()
  // + "sub/b.txt".
  std::string Root() { return GfTest::FixturePath("Resources/"); }

  std::vector<std::string> Texts(const std::vector<HashString>& names)
  {
    std::vector<std::string> out;
    for (const HashString& name : names)
      out.emplace_back(name.GetCString());
    return out;
  }

  struct CountingResource : ResourceBase
  {
    // The serial is the factory's creation count at that moment: 1 for the first load, 2 after one
    // reload.
    CountingResource(const HashString& type, int serial) : ResourceBase(type), serial(serial) {}
    int serial;
  };

  // Counts what the manager asks of it; can be told to fail or to make another type.
  struct CountingFactory : ResourceFactoryBase
  {
    explicit CountingFactory(const char* type) : madeType(type) {}
    ResourceBase* Create(const HashString& path) override
    {
      // Counted before the failure check, so a failed attempt raises creates as well.
      ++creates;
      lastPath = path.GetCString();
      if (fail)
        return nullptr;
      // Makes madeType whatever name the factory is registered under; the "Alias" test depends on
      // the two being different.
      return GF_NEW(CountingResource)(madeType, creates);
    }
    void Destroy(ResourceBase* resource) override
    {
      ++destroys;
      ResourceFactoryBase::Destroy(resource);
    }
    HashString madeType;
    int creates = 0;
    int destroys = 0;
    bool fail = false;
    std::string lastPath;
  };

  // Changes reported by a test, as the watch would report them.
  struct FakeWatch : Platform::DirectoryWatch
  {
    // Hands the changes over and leaves the list empty, so each one is reported by a single poll.
    std::vector<std::string> Poll() override { return std::exchange(pending, {}); }
    std::vector<std::string> pending;
  };

  // A manager over the fixture tree with a fake watch and a time step the test sets.
  struct Fixture
  {
    Fixture() : manager(Root())
    {
      auto owned = std::make_unique<FakeWatch>();
      // The manager takes the unique_ptr, so this raw pointer is the test's only way to the watch
      // and lasts only as long as the manager keeps it.
      watch = owned.get();
      manager.SetDirectoryWatch(std::move(owned));
      // Reads dt at each call, so a test may change it between frames. The captured this ties the
      // manager to this very object: a Fixture must not be copied or moved.
      manager.SetTimeStepSource([this] { return dt; });
      factory = GF_NEW(CountingFactory)("Text");
      manager.RegisterResourceFactory("Text", factory);
    }
    // One frame: changes arrive in the update phase, reloads happen at the end of the frame.
    void Frame(std::vector<std::string> changes = {})
    {
      // Replaces the pending list rather than adding to it; a call without arguments is a frame in
      // which nothing changed.
      watch->pending = std::move(changes);
      manager.Update(nullptr);
      manager.EndOfFrame();
    }
    ResourceManager manager;
    FakeWatch* watch = nullptr;
    CountingFactory* factory = nullptr;
    float dt = 0.25f;
  };
}

TEST(FileNameFromPathTest, TakesThePartAfterTheLastSeparatorOfEitherKind)
{
  EXPECT_EQ(FileNameFromPath("a/b\\c.txt"), "c.txt");
  EXPECT_EQ(FileNameFromPath("a\\b/c.txt"), "c.txt");
  EXPECT_EQ(FileNameFromPath("plain.txt"), "plain.txt");
  // A path that ends in a separator has an empty file name, not the name of the directory.
  EXPECT_EQ(FileNameFromPath("dir/"), "");
}

TEST(ResourceManagerTest, FindsFilesByBareNameAnywhereInTheTree)
{
  ResourceManager manager(Root());
  // Lookup by name works without a watch, since the tree was scanned in the constructor.
  manager.SetDirectoryWatch(nullptr);
  EXPECT_STREQ(manager.PathFromName("b.txt").GetCString(), (Root() + "sub/b.txt").c_str());
  EXPECT_STREQ(manager.PathFromName("e.txt").GetCString(), (Root() + "sub/deeper/e.txt").c_str());
  // Two files share "a.txt": the sorted scan meets the root's one first, and it keeps the name.
  EXPECT_STREQ(manager.PathFromName("a.txt").GetCString(), (Root() + "a.txt").c_str());
}

TEST(ResourceManagerTest, NamesBeginningWithADotAreInvisible)
{
  ResourceManager manager(Root());
  // One name for each way of being hidden: c.txt is an ordinary name inside the folder .hidden,
  // while .d.txt begins with the dot itself.
  for (const char* hidden : {"c.txt", ".d.txt"})
  {
    // A failed lookup gives a HashString whose C string is null, not an empty one.
    EXPECT_EQ(manager.PathFromName(hidden).GetCString(), nullptr) << hidden;
    EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::PathFromName",
                                      std::string("Could not find file named {") + hidden + "}"));
  }
  EXPECT_TRUE(Texts(manager.GetFilesInFolder(".hidden", false)).empty());
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::GetFilesInFolder",
                                    "Cannot find directory {.hidden} in resource directories."));
}

TEST(ResourceManagerTest, ListsTheFilesOfAFolderWithAndWithoutSubfolders)
{
  ResourceManager manager(Root());
  struct Case
  {
    const char* folder;
    bool withSubfolders;
    std::vector<std::string> expected;
  };
  // "root" names the top folder. The order is part of the expectation: a folder's own files come
  // first, then those of its subfolders. Both files called a.txt are listed, though a lookup by
  // name finds only one of them.
  const Case cases[] = {
    {"root", false, {"a.txt"}},
    {"root", true, {"a.txt", "a.txt", "Alpha.py", "Mover.py", "b.txt", "e.txt"}},
    {"A2", false, {"a.txt"}},
    {"Components", false, {"Alpha.py", "Mover.py"}},
    {"sub", false, {"b.txt"}},
    {"sub", true, {"b.txt", "e.txt"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Texts(manager.GetFilesInFolder(c.folder, c.withSubfolders)), c.expected) << c.folder;
  EXPECT_TRUE(manager.GetFilesInFolder("Missing", true).empty());
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::GetFilesInFolder",
                                    "Cannot find directory {Missing} in resource directories."));
}

TEST(ResourceManagerTest, AMissingRootIsReportedAndLeavesAnEmptyTree)
{
  ResourceManager manager(GfTest::FixturePath("NoSuchResources/"));
  const auto reports = GfTest::TakeReports();
  // Stops here when nothing was reported, because the next lines read reports[0].
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].function, "Glimmerfen::ResourceManager::RecursiveDirectorySearch");
  EXPECT_NE(reports[0].message.find("Failed to find any files from path {"), std::string::npos);
  // The top folder can still be listed after the failed scan; it is just empty.
  EXPECT_TRUE(manager.GetFilesInFolder("root", true).empty());
}

TEST(ResourceManagerTest, CreatesAResourceOnceAndSharesIt)
{
  Fixture f;
  ResourceBase* first = f.manager.GetResource("Text", "b.txt");
  ResourceBase* second = f.manager.GetResource("Text", "b.txt");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(f.factory->creates, 1);
  EXPECT_EQ(f.factory->lastPath, Root() + "sub/b.txt");
  EXPECT_STREQ(first->GetName().GetCString(), "b.txt");
  EXPECT_STREQ(first->GetPath().GetCString(), (Root() + "sub/b.txt").c_str());
  EXPECT_STREQ(first->GetType().GetCString(), "Text");
  // Once the resource is loaded, its name alone is enough to get it.
  EXPECT_EQ(f.manager.GetResource("b.txt"), first);
  EXPECT_TRUE(f.manager.HasResource("b.txt"));
  // HasResource asks about loaded resources, not files: e.txt is in the tree but was never
  // requested.
  EXPECT_FALSE(f.manager.HasResource("e.txt"));
}

TEST(ResourceManagerTest, ATypeWithoutAFactoryYieldsNullUntilOneIsRegistered)
{
  Fixture f;
  EXPECT_EQ(f.manager.GetResource("Mesh", "b.txt"), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::GetResource",
                                    "Resource type {Mesh} does not have a factory yet, so it cannot exist."));
  auto* meshes = GF_NEW(CountingFactory)("Mesh");
  f.manager.RegisterResourceFactory("Mesh", meshes);
  // The refused request leaves nothing behind that blocks the same name and type once the factory
  // is there.
  EXPECT_NE(f.manager.GetResource("Mesh", "b.txt"), nullptr);
  EXPECT_EQ(meshes->creates, 1);
}

TEST(ResourceManagerTest, RefusesASecondAndANullFactory)
{
  Fixture f;
  f.manager.RegisterResourceFactory("Text", GF_NEW(CountingFactory)("Text"));
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::RegisterResourceFactory",
                                    "Resource Factory for resource type with name {Text} already exists!"));
  f.manager.RegisterResourceFactory("Null", nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::RegisterResourceFactory",
                                    "Trying to register nullptr for {Null}"));
  // Had the second factory replaced the first, this creation would be counted there and f.factory
  // would stay at 0.
  ASSERT_NE(f.manager.GetResource("Text", "a.txt"), nullptr);
  EXPECT_EQ(f.factory->creates, 1) << "the first factory stays registered";
}

TEST(ResourceManagerTest, FailedCreationsAreReportedAndNotRemembered)
{
  Fixture f;
  EXPECT_EQ(f.manager.GetResource("Text", "nothere.txt"), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::AddResource",
                                    "This is not the case for resource {nothere.txt}."));
  // Asked for again in every frame, it is not reported again; another missing name is.
  for (int frame = 0; frame < 3; ++frame)
    EXPECT_EQ(f.manager.GetResource("Text", "nothere.txt"), nullptr);
  EXPECT_TRUE(GfTest::TakeReports().empty());
  EXPECT_EQ(f.manager.GetResource("Text", "neither.txt"), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::AddResource",
                                    "This is not the case for resource {neither.txt}."));
  // From here the file exists and the factory is what fails, which gives a different report from
  // that of a missing file.
  f.factory->fail = true;
  EXPECT_EQ(f.manager.GetResource("Text", "b.txt"), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::AddResource",
                                    "Factory returned a null resource pointer for path {"));
  f.factory->fail = false;
  EXPECT_NE(f.manager.GetResource("Text", "b.txt"), nullptr);
  // One failed and one successful attempt for b.txt. The missing names add nothing, so they were
  // turned away before reaching the factory.
  EXPECT_EQ(f.factory->creates, 2);
}

TEST(ResourceManagerTest, AResourceOfAnotherTypeIsFiledUnderThatType)
{
  Fixture f;
  auto* other = GF_NEW(CountingFactory)("Text");  // registered for "Alias", makes "Text"
  f.manager.RegisterResourceFactory("Alias", other);
  // The factory does make a resource, but it is filed as "Text", so the request for "Alias" finds
  // nothing under its own type and yields null.
  EXPECT_EQ(f.manager.GetResource("Alias", "b.txt"), nullptr);
  ResourceBase* found = f.manager.GetResource("b.txt");
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->GetType().GetCString(), "Text");
  EXPECT_EQ(f.manager.GetResource("Text", "b.txt"), found);
  // The "Text" request found the resource already filed there, so the factory registered for
  // "Text" was never asked.
  EXPECT_EQ(f.factory->creates, 0);
}

TEST(ResourceManagerTest, LookingUpByNameAloneNeverCreates)
{
  Fixture f;
  // The type selects the factory, so a bare name can only find what is already loaded.
  EXPECT_EQ(f.manager.GetResource("b.txt"), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceManager::GetResource",
                                    "Cannot create resource {b.txt} without knowing its type"));
  EXPECT_EQ(f.manager.GetResource(HashString("")), nullptr);
  const auto reports = GfTest::TakeReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message, "Resource Manager can't look up a name that isn't valid.");
  EXPECT_EQ(f.factory->creates, 0);
  EXPECT_EQ(f.manager.FindResource("b.txt"), nullptr);
}

TEST(ResourceManagerTest, ShutDownDestroysEveryResourceThroughItsFactory)
{
  // Lives on the heap so that ShutDown and deletion can be checked apart.
  auto* manager = GF_NEW(ResourceManager)(Root());
  int destroyed = 0;
  struct Probe : CountingFactory
  {
    Probe(int& counter) : CountingFactory("Text"), counter(counter) {}
    void Destroy(ResourceBase* resource) override
    {
      ++counter;
      ResourceFactoryBase::Destroy(resource);
    }
    // Refers to the test's local variable, so the manager has to be deleted before the test
    // returns, as it is below.
    int& counter;
  };
  manager->RegisterResourceFactory("Text", GF_NEW(Probe)(destroyed));
  manager->GetResource("Text", "a.txt");
  manager->GetResource("Text", "b.txt");
  manager->ShutDown();
  EXPECT_EQ(destroyed, 2);
  // Deletion follows a ShutDown that already destroyed both resources, so it must find none left
  // to release.
  GF_DELETE(manager);
  EXPECT_EQ(destroyed, 2) << "nothing is destroyed twice";
}

namespace
{
  // The frame (counted from the one that saw the first change) at whose end the reload happened.
  struct ReloadCase
  {
    const char* what;
    float dt;
    // Frames count from 0, and a frame listed here reports its change before its own time step is
    // counted.
    std::vector<int> changeFrames;
    int expectedReloadFrame;  // -1: none
  };
}

TEST(ResourceReloadTest, ReloadsAfterHalfASecondOfGameTimeSinceTheLastChange)
{
  // The time must exceed 0.5 s, and the frame of the change already counts. With steps of 0.25 s
  // and changes in frames 0 and 1, the count restarts in frame 1 and reads 0.25, 0.5 and 0.75 in
  // frames 1, 2 and 3, so the reload comes in frame 3. With the last change in frame 3 it comes in
  // frame 5.
  const ReloadCase cases[] = {
    {"steps of 0.25 s: 0.25, 0.5 (not above), 0.75", 0.25f, {0}, 2},
    {"one step of 0.5 s is not above; the next one is", 0.5f, {0}, 1},
    {"a second change restarts the count", 0.25f, {0, 1}, 3},
    {"a change in every frame postpones it", 0.25f, {0, 1, 2, 3}, 5},
  };
  for (const ReloadCase& c : cases)
  {
    Fixture f;
    f.dt = c.dt;
    ResourceBase* original = f.manager.GetResource("Text", "b.txt");
    ASSERT_NE(original, nullptr);
    int reloadedAt = -1;
    // Eight frames go past the latest expected reload, in frame 5, so a second one would be
    // noticed.
    for (int frame = 0; frame < 8; ++frame)
    {
      std::vector<std::string> changes;
      for (int changeFrame : c.changeFrames)
        if (changeFrame == frame)
          changes.push_back("sub/b.txt");
      // Comparing the count around a single frame pins the reload to that frame.
      const int before = f.factory->creates;
      f.Frame(changes);
      if (f.factory->creates != before)
      {
        EXPECT_EQ(reloadedAt, -1) << c.what << ": reloaded twice";
        reloadedAt = frame;
      }
    }
    EXPECT_EQ(reloadedAt, c.expectedReloadFrame) << c.what;
    EXPECT_EQ(f.factory->creates, 2) << c.what << ": a file changed several times costs one reload";
    ResourceBase* now = f.manager.FindResource("b.txt");
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, original) << c.what;
    // Serial 2 shows that this is the second creation, which a different address alone would not
    // prove.
    EXPECT_EQ(static_cast<CountingResource*>(now)->serial, 2);
    EXPECT_STREQ(now->GetName().GetCString(), "b.txt");
    EXPECT_STREQ(now->GetPath().GetCString(), (Root() + "sub/b.txt").c_str());
    EXPECT_EQ(f.factory->destroys, 1) << "the replaced resource is released";
  }
}

TEST(ResourceReloadTest, ChangesToFilesNotLoadedOrNotScannedReloadNothing)
{
  Fixture f;
  f.manager.GetResource("Text", "a.txt");
  // A file that is not loaded, a file the scan never saw, a file in a hidden folder, and a
  // directory. None of them is a.txt, the one loaded resource.
  f.Frame({"sub/b.txt", "sub/new.txt", ".hidden/c.txt", "sub/deeper"});
  // Together with the frame above this makes 1.25 s, well past the half second a reload waits for.
  for (int i = 0; i < 4; ++i)
    f.Frame();
  EXPECT_EQ(f.factory->creates, 1);
  // The change of the unloaded file left no pending state: loading it now and letting frames
  // pass reloads nothing.
  f.manager.GetResource("Text", "b.txt");
  for (int i = 0; i < 4; ++i)
    f.Frame();
  // One first load each for a.txt and b.txt, and no reload.
  EXPECT_EQ(f.factory->creates, 2);
}

TEST(ResourceReloadTest, AnUnknownRecordDoesNotStopTheRecordsAfterIt)
{
  Fixture f;
  // With this step the time reads 0.5 in the frame of the change, which is not enough, and 1.0 in
  // the next, so two frames complete a reload.
  f.dt = 0.5f;
  f.manager.GetResource("Text", "e.txt");
  // The unknown file comes first on purpose: giving up on the list there would lose the change to
  // e.txt.
  f.Frame({"unknown.bin", "sub/deeper/e.txt"});
  f.Frame();
  EXPECT_EQ(f.factory->creates, 2);
}

TEST(ResourceReloadTest, AFailedReloadKeepsTheLastGoodResource)
{
  Fixture f;
  f.dt = 0.5f;
  ResourceBase* original = f.manager.GetResource("Text", "b.txt");
  f.factory->fail = true;
  f.Frame({"sub/b.txt"});
  f.Frame();
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::ResourceFactoryBase::Reload", "Reloading {"));
  EXPECT_EQ(f.manager.FindResource("b.txt"), original);
  EXPECT_EQ(f.manager.GetResource("Text", "b.txt"), original);
  // The old resource may be released only once its replacement exists; otherwise holders of the
  // pointer would lose it to a broken save.
  EXPECT_EQ(f.factory->destroys, 0);
  // The next save that decodes replaces it.
  f.factory->fail = false;
  // The failed attempt used up the earlier change, so it takes a new one to start the count again.
  f.Frame({"sub/b.txt"});
  f.Frame();
  EXPECT_NE(f.manager.FindResource("b.txt"), original);
}

TEST(ResourceReloadTest, ABrokenSaveThatSeveralLayersReportIsReportedOnceNamingTheFile)
{
  // A reader and the loader under it each find the file wrong, and the factory above them says so
  // again; the designer who saved it gets the reader's words once, headed by the file's path.
  struct LayeredFactory : CountingFactory
  {
    LayeredFactory() : CountingFactory("Layered") {}
    ResourceBase* Create(const HashString& path) override
    {
      if (fail)
      {
        GF_ERROR("Test::Reader", "line 3 is not a number");
        GF_ERROR("Test::Loader", "the file could not be read");
      }
      // With fail set, the base still counts the attempt and returns null, which adds the
      // manager's side of the failure to the two errors above.
      return CountingFactory::Create(path);
    }
  };
  Fixture f;
  f.dt = 0.5f;
  auto* layered = GF_NEW(LayeredFactory)();
  f.manager.RegisterResourceFactory("Layered", layered);
  ResourceBase* original = f.manager.GetResource("Layered", "b.txt");
  ASSERT_NE(original, nullptr);
  layered->fail = true;
  // Only frame 0 carries the change, so the reload falls in frame 1. Frames 2 and 3 would expose a
  // repeated attempt as further reports.
  for (int frame = 0; frame < 4; ++frame)
    f.Frame(frame == 0 ? std::vector<std::string>{"sub/b.txt"} : std::vector<std::string>{});
  const auto reports = GfTest::TakeReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].function, "Test::Reader");
  EXPECT_EQ(reports[0].message, "line 3 is not a number");
  // The path stands in the full text only; function and message remain those of the first error
  // raised.
  EXPECT_NE(reports[0].text.find("Reloading {" + Root() + "sub/b.txt}, which changed on disk."), std::string::npos)
    << reports[0].text;
  EXPECT_EQ(f.manager.FindResource("b.txt"), original);
  // A report after the reload is shown at once again.
  GF_ERROR("Test::Later", "shown");
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Test::Later", "shown"));
}

namespace
{
  // A temporary resource tree that is removed again.
  struct TempTree
  {
    TempTree()
    {
      // Seed and test name keep the directories of different tests apart. Anything left under the
      // same name is removed before the tree is built.
      root = std::filesystem::temp_directory_path() /
             ("gf-resources-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::remove_all(root);
      // Comes before Write, because an output stream does not create missing directories.
      std::filesystem::create_directories(root / "sub");
      Write("sub/b.txt", "one");
    }
    ~TempTree() { std::filesystem::remove_all(root); }
    void Write(const std::string& relative, const std::string& text)
    {
      // The stream is a temporary that closes at the end of this statement, so the text has been
      // handed over when Write returns.
      std::ofstream(root / relative, std::ios::binary) << text;
    }
    // Ends in a slash like Root(), the form in which the manager gets its root elsewhere.
    std::string Path() const { return root.string() + "/"; }
    std::filesystem::path root;
  };

  // Kernel notifications are queued by the time the writing call returns; the bound only guards
  // against a watch that never reports.
  bool PollUntilReported(Platform::DirectoryWatch& watch, const std::string& bareName)
  {
    for (int attempt = 0; attempt < 1000; ++attempt)
      for (const std::string& path : watch.Poll())
        if (FileNameFromPath(path) == bareName)
          return true;
    return false;
  }
}

TEST(ResourceReloadTest, TheRealWatchSeesWritesAndSavesByRename)
{
  TempTree tree;
  auto watch = Platform::CreateDirectoryWatch(tree.Path());
  ASSERT_NE(watch, nullptr);
  tree.Write("sub/b.txt", "two");
  EXPECT_TRUE(PollUntilReported(*watch, "b.txt"));
  // Saves the way many editors do: write a neighbour file, then rename it over the original. The
  // neighbour's bare name is b.txt.tmp, so its own events do not match b.txt.
  tree.Write("sub/b.txt.tmp", "three");
  std::filesystem::rename(tree.root / "sub/b.txt.tmp", tree.root / "sub/b.txt");
  EXPECT_TRUE(PollUntilReported(*watch, "b.txt"));
}

TEST(ResourceReloadTest, ASaveByRenameReloadsTheResource)
{
  TempTree tree;
  // Built after the tree, so the scan finds b.txt. No fake watch is installed, so the manager
  // works with its own.
  ResourceManager manager(tree.Path());
  auto* factory = GF_NEW(CountingFactory)("Text");
  manager.RegisterResourceFactory("Text", factory);
  manager.SetTimeStepSource([] { return 0.5f; });
  ResourceBase* original = manager.GetResource("Text", "b.txt");
  tree.Write("sub/b.txt.tmp", "two");
  std::filesystem::rename(tree.root / "sub/b.txt.tmp", tree.root / "sub/b.txt");
  // At 0.5 s a step, a change seen in the first frame reloads in the second; the third is spare.
  for (int frame = 0; frame < 3; ++frame)
  {
    manager.Update(nullptr);
    manager.EndOfFrame();
  }
  // The first load and a single reload, though the save touched two file names.
  EXPECT_EQ(factory->creates, 2);
  EXPECT_NE(manager.FindResource("b.txt"), original);
}
