// The registry, the two-pass registration over a list, handle-converter inheritance and the
// conversions of instances between related types.
#include <gtest/gtest.h>

#include <vector>

#include "MetaTestSupport.h"
#include "Meta/MetaCreator.h"
#include "Meta/TypeBuilder.h"
#include "Support/GfTest.h"

using namespace Glimmerfen;

namespace
{
  // Counts live converters, so a test sees who deletes one and how often.
  class CountedHandleConverter : public Meta::HandleConverter
  {
  public:
    // One count is shared by the instances of this class, wherever they are held. Tests compare it
    // with exact numbers, so a converter left over from an earlier test would upset the later
    // ones.
    static inline int s_live = 0;
    CountedHandleConverter() { ++s_live; }
    ~CountedHandleConverter() override { --s_live; }
    // The handle is the address plus one, so it differs from the plain address: an instance at
    // 4096 gets handle 4097. A conversion that skipped the converter and passed the pointer
    // through would fail the comparison.
    uint64_t ToHandle(void* instance) override { return reinterpret_cast<uintptr_t>(instance) + 1; }
    // Takes the one off again, so 4097 leads back to the instance at 4096.
    void* FromHandle(uint64_t handle) override { return reinterpret_cast<void*>(static_cast<uintptr_t>(handle - 1)); }
  };

  struct Root
  {
    virtual ~Root() = default;
    int m_rootValue = 1;
    static void RegisterMeta(MetaData& meta)
    {
      // The converter is installed on Root alone. Middle and Leaf name no converter, so what they
      // have must have come down the base chain.
      Meta::TypeBuilder<Root>(meta).HandleConverter<CountedHandleConverter>().Register();
    }
  };

  // A second base, so that the conversion to it moves the address.
  struct Extra
  {
    double m_extra = 2.0;
    static void RegisterMeta(MetaData& meta) { Meta::TypeBuilder<Extra>(meta).Register(); }
  };

  struct Middle : Root
  {
    static void RegisterMeta(MetaData& meta) { Meta::TypeBuilder<Middle>(meta).Base<Root>().Register(); }
  };

  // The builder is told of Middle only. Extra stays unknown to the descriptor, although C++ sees
  // it as a base, and the conversion test relies on that gap.
  struct Leaf : Middle, Extra
  {
    static void RegisterMeta(MetaData& meta) { Meta::TypeBuilder<Leaf>(meta).Base<Middle>().Register(); }
  };

  // Registered before its base, as some of the game's types are.
  struct LateBase
  {
    virtual ~LateBase() = default;
    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<LateBase>(meta).HandleConverter<CountedHandleConverter>().Register();
    }
  };
  // Its entry stands first in the list below and that of LateBase seventh, so its base has not
  // been filled in when this function runs.
  struct EarlyChild : LateBase
  {
    static void RegisterMeta(MetaData& meta) { Meta::TypeBuilder<EarlyChild>(meta).Base<LateBase>().Register(); }
  };

  struct Unrelated
  {
    static void RegisterMeta(MetaData& meta) { Meta::TypeBuilder<Unrelated>(meta).Register(); }
  };

  // The order is part of the test. EarlyChild comes before LateBase, while Root, Middle and Leaf
  // go from base to derived. NotBuiltYet has a name but no type, so there is no function to fill
  // in its descriptor.
  const MetaListEntry kHierarchy[] = {
      MetaEntry<EarlyChild>("EarlyChild"), MetaEntry<Root>("Root"),           MetaEntry<Middle>("Middle"),
      MetaEntry<Leaf>("Leaf"),             MetaEntry<Unrelated>("Unrelated"), MetaEntry("NotBuiltYet"),
      MetaEntry<LateBase>("LateBase"),    MetaEntry<Extra>("Extra"),
  };

  class RegistryTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The shared test types go in ahead of the hierarchy, so tests can also look up types such
      // as double, int and HashString.
      RegisterMetaTypes(JoinMetaTypeLists({MetaTest::Types(), kHierarchy}));
    }
    // A registration on top of a live one is refused, so without this release the next test's
    // SetUp would fail to install its list.
    void TearDown() override { ReleaseMetaTypes(); }
  };
}

TEST_F(RegistryTest, FindsRegisteredTypesByNameWithTheirDetails)
{
  MetaData* meta = GetMetaByName("double");
  ASSERT_NE(meta, nullptr);
  // The lookup by name and the lookup by C++ type must reach the same descriptor, so the pointers
  // are compared and not just their contents.
  EXPECT_EQ(meta, GetMeta<double>());
  EXPECT_STREQ(meta->GetName(), "double");
  EXPECT_EQ(meta->GetSize(), 8);
  EXPECT_EQ(meta->GetKind(), KindFloating);

  MetaData* leaf = GetMetaByName("Leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->GetSize(), static_cast<int>(sizeof(Leaf)));
  EXPECT_EQ(leaf->GetBase(), GetMeta<Middle>());
  // The builder of Leaf sets no kind, so this is the kind a type has when it asks for none.
  EXPECT_EQ(leaf->GetKind(), KindHandle);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(RegistryTest, MissingNameWarnsOnceAndYieldsNull)
{
  // No listed type has this name. The result is null, and the failed lookup leaves exactly one
  // warning.
  EXPECT_EQ(GetMetaByName("Vector4"), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::GetMetaByName", "Type { Vector4 } not found in MetaRegistry"));
}

TEST_F(RegistryTest, TypeNotBuiltYetHasADescriptorWithItsNameOnly)
{
  MetaData* meta = GetMetaByName("NotBuiltYet");
  // A listed name is found even without a registration function, which sets it apart from an
  // unknown name: no null and no need for a warning. Its size of 0 and missing allocator show that
  // nothing was filled in.
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetSize(), 0);
  EXPECT_FALSE(meta->HasAllocator());
  EXPECT_EQ(meta->GetBase(), nullptr);
}

TEST_F(RegistryTest, GrandchildUsesItsGrandparentsHandleConverter)
{
  MetaData* root = GetMeta<Root>();
  MetaData* leaf = GetMeta<Leaf>();
  ASSERT_TRUE(leaf->HasHandleConverter());
  // Having a converter and owning it are separate questions. Leaf answers yes to the first and no
  // to the second, and that decides who deletes it.
  EXPECT_FALSE(leaf->OwnsHandleConverter());
  EXPECT_TRUE(root->OwnsHandleConverter());
  EXPECT_EQ(leaf->GetHandleConverter(), root->GetHandleConverter());

  Leaf instance;
  const uint64_t handle = leaf->InstanceToHandle(&instance);
  // The extra one proves that the call went through CountedHandleConverter, two levels up from
  // Leaf.
  EXPECT_EQ(handle, reinterpret_cast<uintptr_t>(&instance) + 1);
  EXPECT_EQ(leaf->HandleToInstance(handle), &instance);
}

TEST_F(RegistryTest, TypeWhoseBaseRegistersLaterStillInheritsItsConverter)
{
  MetaData* child = GetMeta<EarlyChild>();
  ASSERT_TRUE(child->HasHandleConverter());
  EXPECT_FALSE(child->OwnsHandleConverter());
  // EarlyChild was handled before LateBase had its converter, so equal pointers here mean that
  // inheritance was settled after the whole list had been registered.
  EXPECT_EQ(child->GetHandleConverter(), GetMeta<LateBase>()->GetHandleConverter());
}

TEST_F(RegistryTest, BorrowedConverterIsNotFreedByTheBorrower)
{
  // Root and LateBase own one each; four more types borrow them.
  EXPECT_EQ(CountedHandleConverter::s_live, 2);
  MetaData* root = GetMeta<Root>();
  // Deleting a borrower alone must leave the owner's converter working.
  MetaData* borrower = GF_NEW(MetaData)("Borrower");
  // The base has to be set before the converter is inherited, because the base is where it is
  // found.
  borrower->SetBase(root);
  borrower->InheritHandleConverter();
  ASSERT_TRUE(borrower->HasHandleConverter());
  // The count must still be 2 afterwards. If the borrower deleted what it borrowed it would drop
  // to 1, and the round trip through root below would use a dead object.
  GF_DELETE(borrower);
  EXPECT_EQ(CountedHandleConverter::s_live, 2);
  Root instance;
  EXPECT_EQ(root->HandleToInstance(root->InstanceToHandle(&instance)), &instance);
}

TEST(RegistryRelease, FreesEveryConverterOnceAndEmptiesTheSlots)
{
  // This test runs without the fixture, so it measures the change from whatever count it finds
  // instead of assuming zero.
  const int before = CountedHandleConverter::s_live;
  // The hierarchy is registered alone here, without the shared test types, so the two new
  // converters are those of Root and LateBase.
  RegisterMetaTypes(kHierarchy);
  EXPECT_EQ(CountedHandleConverter::s_live, before + 2);
  EXPECT_NE(GetMeta<Leaf>(), nullptr);
  ReleaseMetaTypes();
  EXPECT_EQ(CountedHandleConverter::s_live, before);
  // The slot behind GetMeta is cleared too. A slot still holding the old address would hand out a
  // deleted descriptor.
  EXPECT_EQ(GetMeta<Leaf>(), nullptr);
  EXPECT_EQ(MetaRegistry::Get(), nullptr);
  // Drops whatever reports this run has left, so that they do not count against a later test.
  GfTest::TakeReports();
}

TEST_F(RegistryTest, ConvertingToABaseKeepsTheInstanceAsThatBase)
{
  Leaf leaf;
  MetaData* meta = GetMeta<Leaf>();
  EXPECT_EQ(meta->ConvertInstanceTo(&leaf, GetMeta<Middle>()), static_cast<Middle*>(&leaf));
  // Through the chain: Leaf to Middle to Root.
  EXPECT_EQ(meta->ConvertInstanceTo(&leaf, GetMeta<Root>()), static_cast<Root*>(&leaf));
  // Compared as a plain address, the Root part lies at the very start of Leaf, so this conversion
  // does not move the pointer.
  EXPECT_EQ(meta->ConvertInstanceTo(&leaf, GetMeta<Root>()), static_cast<void*>(&leaf));
  // Converting to the type's own descriptor needs no base and gives the same address back.
  EXPECT_EQ(meta->ConvertInstanceTo(&leaf, meta), &leaf);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(RegistryTest, ConvertingToAnUnrelatedTypeWarnsAndYieldsNull)
{
  Leaf leaf;
  // Neither Leaf nor a type on its reflected chain, Middle and Root, is Unrelated, so the search
  // ends without a match.
  EXPECT_EQ(GetMeta<Leaf>()->ConvertInstanceTo(&leaf, GetMeta<Unrelated>()), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::MetaData::ConvertInstanceTo",
                                    "No conversion found from {Leaf} type to {Unrelated} type."));
  // Extra is a base of Leaf in C++, but not a reflected one.
  EXPECT_EQ(GetMeta<Leaf>()->ConvertInstanceTo(&leaf, GetMeta<Extra>()), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::MetaData::ConvertInstanceTo", "{Leaf} type to {Extra}"));
}

TEST_F(RegistryTest, HashStringConvertsToItsCharacters)
{
  HashString name("Torvane");
  MetaData* meta = GetMeta<HashString>();
  // The addresses are compared, so the conversion must give the string's own characters and not a
  // copy of them.
  EXPECT_EQ(meta->ConvertInstanceTo(&name, GetMeta<char>()), name.GetCString());
  HashString none;
  // A string without text has null characters, and that null is the correct result of the
  // conversion.
  EXPECT_EQ(meta->ConvertInstanceTo(&none, GetMeta<char>()), nullptr);
}

TEST_F(RegistryTest, FirstRegistrationOfANameWins)
{
  MetaData* first = GetMetaByName("Unrelated");
  MetaData* second = GF_NEW(MetaData)("Unrelated");
  // Registering the same name again does not displace the descriptor already stored, so the test
  // still holds the second one and deletes it itself.
  second->Register(4);
  EXPECT_EQ(GetMetaByName("Unrelated"), first);
  GF_DELETE(second);
}

TEST(RegistryRelease, RunTimeScriptComponentTypesAreFreedWithTheListedOnes)
{
  // One cycle first, so that every name is interned before counting.
  RegisterMetaTypes(MetaTest::Types());
  ReleaseMetaTypes();
  // The type's name must outlive it; an interned text does.
  HashString name("EnemyBrain");
  bool destroyed = false;
  struct ProbeMeta : MetaData
  {
    // The probe writes to a flag outside itself, which can still be read once the descriptor has
    // been deleted.
    ProbeMeta(const char* name, bool* destroyed) : MetaData(name), m_destroyed(destroyed) {}
    ~ProbeMeta() override { *m_destroyed = true; }
    bool* m_destroyed;
  };

  // Counting starts after the warm-up cycle and the interning of the name. Text that stays
  // interned would otherwise show up as a live block at the end.
  MetaTest::CountingAllocator counter;
  RegisterMetaTypes(MetaTest::Types());
  MetaData* script = GF_NEW(ProbeMeta)(name.GetCString(), &destroyed);
  // The kind is set before registering. Nothing in this test deletes the descriptor, so the
  // release below has to do it.
  script->SetKind(KindScriptComponent);
  script->Register(16);
  EXPECT_EQ(GetMetaByName("EnemyBrain"), script);
  ReleaseMetaTypes();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(GetMeta<int>(), nullptr);
  // Guards the next check: zero live blocks would prove nothing if the allocations had bypassed
  // the counter.
  EXPECT_GT(counter.Allocations(), 15);
  EXPECT_EQ(counter.Live(), 0);
}

TEST_F(RegistryTest, SecondRegistrationWithoutReleaseIsRefused)
{
  MetaData* before = GetMeta<int>();
  RegisterMetaTypes(MetaTest::Types());
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::RegisterMetaTypes", "already registered"));
  // The same pointer as before shows that the refused call left the first registration in place.
  EXPECT_EQ(GetMeta<int>(), before);
}
