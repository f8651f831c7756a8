// Joining the subsystems' type lists for a program, and ordering them by the game's names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Meta/MetaData.h"
#include "Meta/MetaRegistration.h"
#include "Meta/TypeBuilder.h"
#include "Support/GfTest.h"
#include "Utilities/ErrorReport.h"

using namespace Glimmerfen;

namespace
{
  struct Lower
  {
    // The four types register with sizes 1 to 4, so a size tells which function has run.
    static void RegisterMeta(MetaData& meta) { meta.Register(1); }
  };
  struct Upper
  {
    static void RegisterMeta(MetaData& meta) { meta.Register(2); }
  };
  struct Probe
  {
    static void RegisterMeta(MetaData& meta) { meta.Register(3); }
  };
  struct StandIn
  {
    static void RegisterMeta(MetaData& meta) { meta.Register(4); }
  };

  MetaTypeList LowerTypes()
  {
    // The array is static, so its entries outlive the call. Spare has a name but no type, the form
    // of an entry still to be built.
    static const MetaListEntry kTypes[] = {MetaEntry<Lower>("Lower"), MetaEntry("Spare")};
    return kTypes;
  }
  MetaTypeList UpperTypes()
  {
    static const MetaListEntry kTypes[] = {MetaEntry<Upper>("Upper")};
    return kTypes;
  }

  // Puts the list into one string for comparison. A question mark follows a name without a
  // registration function, so LowerTypes() gives "Lower Spare? " with a space at the end.
  std::string Names(const std::vector<MetaListEntry>& list)
  {
    std::string out;
    for (const MetaListEntry& entry : list)
      out += std::string(entry.name) + (entry.registration ? "" : "?") + " ";
    return out;
  }
}

TEST(TypeList, JoinKeepsTheListsInOrderAndAddsTheProgramsOwn)
{
  const std::vector<MetaListEntry> joined = JoinMetaTypeLists({LowerTypes(), UpperTypes()}, {MetaEntry<Probe>("Probe")});
  EXPECT_EQ(Names(joined), "Lower Spare? Upper Probe ");
  // The slots are compared by address: the joined entry must point at the very slot that
  // GetMeta<Lower>() reads.
  EXPECT_EQ(joined[0].slot, MetaType<Lower>::GetSlot());
  EXPECT_EQ(joined[3].registration, &Probe::RegisterMeta);
}

// A test stands in for a type of a layer it does not link (or replaces a listed one) by name.
TEST(TypeList, AnOwnEntryTakesThePlaceOfTheListedOneOfItsName)
{
  const std::vector<MetaListEntry> joined = JoinMetaTypeLists({LowerTypes(), UpperTypes()}, {MetaEntry<StandIn>("Spare")});
  // The own entry takes over position 1 and is not appended, so there are three entries and Spare
  // has lost its question mark.
  EXPECT_EQ(Names(joined), "Lower Spare Upper ");
  EXPECT_EQ(joined[1].slot, MetaType<StandIn>::GetSlot());
  EXPECT_EQ(joined[1].registration, &StandIn::RegisterMeta);

  RegisterMetaTypes(joined);
  // After registration the borrowed name leads to StandIn, and the size of 4 shows that its
  // function was the one called.
  EXPECT_EQ(GetMetaByName("Spare"), GetMeta<StandIn>());
  EXPECT_EQ(GetMeta<StandIn>()->GetSize(), 4);
  ReleaseMetaTypes();
}

TEST(TypeList, OrderFollowsTheNamesAndKeepsNamesNotBuiltYet)
{
  // The names mix both lists and add Missing, which neither contains. The result follows this
  // array and not the order of the lists.
  const char* const names[] = {"Upper", "Missing", "Lower", "Spare"};
  const std::vector<MetaListEntry> ordered = OrderMetaTypeLists(names, {LowerTypes(), UpperTypes()});
  EXPECT_EQ(Names(ordered), "Upper Missing? Lower Spare? ");
  EXPECT_EQ(ordered[0].registration, &Upper::RegisterMeta);
  // Missing gets an entry made from its name alone, without slot or function. This is normal and
  // leaves no report, as the last line checks.
  EXPECT_EQ(ordered[1].slot, nullptr);
  EXPECT_EQ(ordered[2].slot, MetaType<Lower>::GetSlot());
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

// A type its subsystem lists but the order leaves out would silently never be registered.
TEST(TypeList, OrderReportsAListedTypeWithNoPlace)
{
  const char* const names[] = {"Lower", "Spare"};
  const std::vector<MetaListEntry> ordered = OrderMetaTypeLists(names, {LowerTypes(), UpperTypes()});
  // Upper is left out of the result and not added at the end, so the report is the only trace of
  // it.
  EXPECT_EQ(Names(ordered), "Lower Spare? ");
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::OrderMetaTypeLists", "Type {Upper} is listed by its subsystem"));
}

TEST(TypeList, OrderReportsATypeTwoListsHoldAndKeepsTheFirst)
{
  // A different type under a name already used, so the function pointer shows which of the two was
  // kept.
  const MetaListEntry again[] = {MetaEntry<Probe>("Lower")};
  const char* const names[] = {"Lower", "Spare"};
  const std::vector<MetaListEntry> ordered = OrderMetaTypeLists(names, {LowerTypes(), again});
  // The duplicate takes no second place. The size is asserted first because the next line reads an
  // entry.
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered[0].registration, &Lower::RegisterMeta);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::OrderMetaTypeLists", "Type {Lower} is listed 2 times"));
}
