// Members, properties and bound functions: lookup through the bases, assignment as scripts do
// it, and calls through generated wrappers.
#include <gtest/gtest.h>

#include <vector>

#include "MetaTestSupport.h"
#include "Meta/BasicTestClass.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Support/GfTest.h"

using namespace Glimmerfen;

namespace
{
  // The virtual destructor puts a vtable pointer in the object, so m_name does not sit at offset
  // zero and a lookup that lost the offset would show.
  struct Named
  {
    virtual ~Named() = default;
    HashString m_name = "unnamed";
    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<Named>(meta).Member<&Named::m_name>("m_name").Register();
    }
  };

  // No members of its own, between a type with members and one below.
  struct Plain : Named
  {
    static void RegisterMeta(MetaData& meta) { Meta::TypeBuilder<Plain>(meta).Base<Named>().Register(); }
  };

  // The fixed underlying type matters: the Mode property is expected to cross as an unsigned.
  enum class Mode : unsigned
  {
    Off = 0,
    Blink = 7,
  };

  // The type most tests here work on. It reaches Named only through Plain, and its registration
  // covers data members, a repeated member name, properties with and without a setter, methods and
  // a static function.
  struct Gadget : Plain
  {
    Mode m_mode = Mode::Off;
    void SetMode(Mode mode) { m_mode = mode; }
    Mode GetMode() const { return m_mode; }

    int m_count = 0;
    // Registered under the name "m_count" as well, to give that name two candidates.
    int m_second = 0;
    float m_scale = 1.0f;
    // A plain pointer that Gadget never frees; Adopt only stores it.
    Named* m_owner = nullptr;
    HashString m_label;

    // A call of three arguments of three kinds, and its result.
    HashString Describe(int count, float scale, HashString label)
    {
      m_count = count;
      m_scale = scale;
      m_label = label;
      // snprintf cuts the text at 63 characters plus the terminator. The buffer is local, so the
      // result leaves as a HashString.
      char text[64];
      std::snprintf(text, sizeof(text), "%s:%d:%.2f", label.GetCString(), count, scale);
      return HashString(text);
    }
    float GetScale() const { return m_scale; }
    void Scale(float factor) { m_scale *= factor; }
    // Returns a reference, yet a call through the wrapper must hand back a copy of the label.
    const HashString& GetLabel() const { return m_label; }
    Named* GetOwner() const { return m_owner; }
    void Adopt(Named* owner) { m_owner = owner; }
    // Needs no object, so it can be invoked with a null instance.
    static int Twice(int value) { return 2 * value; }
    void Rename(const char* text) { m_label = text; }
    const char* GetText() const { return m_label.GetCString(); }

    static void RegisterMeta(MetaData& meta)
    {
      // The name in quotes is the one lookups use and may differ from the C++ name, as with Scale,
      // registered as "ScaleBy" because "Scale" is already the property. A property also names its
      // getter and setter. The order of the two "m_count" entries counts, because the first one is
      // found.
      Meta::TypeBuilder<Gadget>(meta)
          .Base<Plain>()
          .Allocator()
          .Copier()
          .Member<&Gadget::m_count>("m_count")
          .Member<&Gadget::m_second>("m_count")
          .Member<&Gadget::m_owner>("m_owner")
          .ReadOnlyProperty<&Gadget::GetScale>("Scale", "GetScale")
          .ReadOnlyProperty<&LabelLength>("LabelLength", "LabelLength")
          .Method<&Gadget::Describe>("Describe")
          .Method<&Gadget::Scale>("ScaleBy")
          .Method<&Gadget::GetLabel>("GetLabel")
          .Method<&Gadget::GetOwner>("GetOwner")
          .Method<&Gadget::Adopt>("Adopt")
          .Static<&Gadget::Twice>("Twice")
          .Method<&Gadget::Rename>("Rename")
          .Property<&Gadget::GetMode, &Gadget::SetMode>("Mode", "GetMode", "SetMode")
          .Method<&Gadget::GetText>("GetText")
          .Register();
    }

    // Takes the object as an ordinary first parameter, which lets a static function serve as a
    // property getter.
    static int LabelLength(Gadget* gadget) { return gadget->m_label.GetLength(); }
  };

  // A method of a second base, reached through the derived type's registration.
  struct Counter
  {
    int m_hits = 0;
    void Hit() { ++m_hits; }
  };
  // Counter is the second base, so its part of the object does not start where Combo starts. Only
  // Named is registered as a base; Hit is listed on Combo itself.
  struct Combo : Named, Counter
  {
    static void RegisterMeta(MetaData& meta)
    {
      Meta::TypeBuilder<Combo>(meta).Base<Named>().Method<&Counter::Hit>("Hit").Register();
    }
  };

  // Registers the shared types plus the four local ones around each test, so records found in one
  // test must not be kept for the next.
  class MemberTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // The shared types come first, then the local ones with each base ahead of the types derived
      // from it.
      RegisterMetaTypes(JoinMetaTypeLists({MetaTest::Types()}, {MetaEntry<Named>("Named"), MetaEntry<Plain>("Plain"),
                                                                 MetaEntry<Gadget>("Gadget"), MetaEntry<Combo>("Combo")}));
    }
    void TearDown() override { ReleaseMetaTypes(); }

    // Finds a registered function of Gadget. ASSERT cannot be used in a function that returns a
    // value, so the checks only note a failure and go on; pass only names registered with Method
    // or Static, or the cast below is not valid.
    static const MetaFunction& Function(const char* name)
    {
      const Meta::MemberRecord* record = GetMeta<Gadget>()->GetMember(name);
      EXPECT_NE(record, nullptr);
      EXPECT_EQ(record->m_memberKind, Meta::MemberFunction);
      return static_cast<const Meta::FunctionRecord*>(record)->m_function;
    }
  };
}

TEST_F(MemberTest, BasicTestClassAssignmentTable)
{
  MetaData* meta = GetMeta<BasicTestClass>();
  BasicTestClass instance;
  EXPECT_FLOAT_EQ(instance.m_publicFloat, 3.14159274f);

  // A data member is refused.
  float newFloat = 1.0f;
  meta->SetMember(&instance, "m_publicFloat", VariantRef::Of(newFloat));
  EXPECT_TRUE(GfTest::TookOneReport(
      kError, "Glimmerfen::Meta::PropertyHolder::SetMember",
      "Cannot set member {BasicTestClass::m_publicFloat}. Reason: Setting data members in Python is unsafe!"));
  EXPECT_FLOAT_EQ(instance.m_publicFloat, 3.14159274f);

  // A property is set through its setter, converting the value to the setter's type.
  double value = 7.9;
  // The setter takes an unsigned, so 7.9 is cut to 7 before SetData runs.
  meta->SetMember(&instance, "m_data", VariantRef::Of(value));
  EXPECT_TRUE(GfTest::TakeReports().empty());
  EXPECT_EQ(instance.m_data, 7);

  const auto* property = static_cast<const Meta::PropertyRecord*>(meta->GetMember("m_data"));
  // The cast above holds only for a property record, so the kind is settled before its fields are
  // read.
  ASSERT_EQ(property->m_memberKind, Meta::MemberProperty);
  EXPECT_EQ(property->m_type, GetMeta<int>());
  EXPECT_STREQ(property->m_getter.m_name, "GetData");
  EXPECT_STREQ(property->m_setter.m_name, "SetData");
  // Getter and setter need not agree: the property reports the getter's int, while the setter
  // takes an unsigned.
  EXPECT_EQ(property->m_setter.m_signature.ArgType(0), GetMeta<unsigned>());
  Variant got;
  property->m_getter.Invoke(got, &instance, nullptr, 0);
  // A result returned by value is owned by the Variant, which frees it.
  ASSERT_TRUE(got.IsOwner());
  EXPECT_EQ(got.GetMeta(), GetMeta<int>());
  EXPECT_EQ(*static_cast<int*>(got.GetData()), 7);

  const auto* member = static_cast<const Meta::DataMemberRecord*>(meta->GetMember("m_publicFloat"));
  ASSERT_EQ(member->m_memberKind, Meta::MemberData);
  EXPECT_EQ(member->m_offset, static_cast<int>(offsetof(BasicTestClass, m_publicFloat)));
  EXPECT_EQ(member->m_type, GetMeta<float>());
  // GetValue only needs the instance; the record supplies the offset and the type.
  EXPECT_FLOAT_EQ(member->GetValue(&instance).NumberConvert<float>(), 3.14159274f);
}

TEST_F(MemberTest, FunctionsAndReadOnlyPropertiesCannotBeAssigned)
{
  Gadget gadget;
  float value = 4.0f;
  GetMeta<Gadget>()->SetMember(&gadget, "Describe", VariantRef::Of(value));
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::Meta::PropertyHolder::SetMember",
                                    "Functions can not be assigned to. {Gadget::Describe()}"));
  // Unlike a function, a property without a setter ignores the assignment silently, so the scale
  // keeps its initial 1.
  GetMeta<Gadget>()->SetMember(&gadget, "Scale", VariantRef::Of(value));
  EXPECT_TRUE(GfTest::TakeReports().empty());
  EXPECT_FLOAT_EQ(gadget.m_scale, 1.0f);
}

TEST_F(MemberTest, LookupSearchesBasesPastTypesWithoutMembers)
{
  // The search goes from Gadget through Plain, which has no members, to Named.
  const Meta::MemberRecord* record = GetMeta<Gadget>()->GetMember("m_name");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_memberKind, Meta::MemberData);
  Gadget gadget;
  gadget.m_name = "lamp";
  auto* member = static_cast<const Meta::DataMemberRecord*>(record);
  // The offset is taken within the type that asked, past its vtable pointer.
  EXPECT_EQ(static_cast<HashString*>(member->GetAddress(&gadget)), &gadget.m_name);
  // A type with no members of its own finds its base's.
  EXPECT_EQ(GetMeta<Plain>()->GetMember("m_name"), record);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(MemberTest, MissingMemberWarnsAndYieldsNull)
{
  EXPECT_EQ(GetMeta<Gadget>()->GetMember("m_colour"), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::Meta::PropertyHolder::InternalGetMemberId",
                                    "Member {m_colour} not found in {Gadget} type."));
  int value = 1;
  // The lookup fails before the instance is needed, so a null one does no harm with an unknown
  // name.
  GetMeta<Gadget>()->SetMember(nullptr, "m_colour", VariantRef::Of(value));
  EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::Meta::PropertyHolder::InternalGetMemberId", "m_colour"));
  // A type registered without members has no property holder at all and gives a different warning
  // from a missing name.
  EXPECT_EQ(GetMeta<int>()->GetMember("x"), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::MetaData::PropertyHolderNotInitialized",
                                    "{int} Type has no property holder."));
}

TEST_F(MemberTest, FirstMemberOfANameWins)
{
  auto* member = static_cast<const Meta::DataMemberRecord*>(GetMeta<Gadget>()->GetMember("m_count"));
  Gadget gadget;
  EXPECT_EQ(member->GetAddress(&gadget), &gadget.m_count);
  // Both "m_count" entries stay in the list beside m_owner; the second is only hidden from lookup
  // by name.
  EXPECT_EQ(GetMeta<Gadget>()->GetPropertyHolder()->GetDataMembers().size(), 3u);
}

TEST_F(MemberTest, PointerMemberSaysSoAndViewsThePointedObject)
{
  Named owner;
  Gadget gadget;
  gadget.m_owner = &owner;
  auto* member = static_cast<const Meta::DataMemberRecord*>(GetMeta<Gadget>()->GetMember("m_owner"));
  EXPECT_TRUE(member->m_isPointer);
  // The record names the type pointed to and keeps the pointer in a separate flag. GetValue
  // follows the pointer, so it yields the owner's address and not that of the field.
  EXPECT_EQ(member->m_type, GetMeta<Named>());
  EXPECT_EQ(member->GetValue(&gadget).GetData(), &owner);
  auto* count = static_cast<const Meta::DataMemberRecord*>(GetMeta<Gadget>()->GetMember("m_count"));
  EXPECT_FALSE(count->m_isPointer);
}

TEST_F(MemberTest, ThreeArgumentCallRoundTrip)
{
  const MetaFunction& describe = Function("Describe");
  ASSERT_EQ(describe.m_signature.m_argCount, 3);
  EXPECT_EQ(describe.m_signature.ArgType(0), GetMeta<int>());
  EXPECT_EQ(describe.m_signature.ArgType(1), GetMeta<float>());
  EXPECT_EQ(describe.m_signature.ArgType(2), GetMeta<HashString>());
  EXPECT_EQ(describe.m_signature.m_return, GetMeta<HashString>());

  Gadget gadget;
  // Arguments of other number types convert: a double into int truncates, an int into float.
  double count = 3.7;
  int scale = 2;
  HashString label("lamp");
  const VariantRef args[] = {VariantRef::Of(count), VariantRef::Of(scale), VariantRef::Of(label)};
  const HashString expected("lamp:3:2.00");  // interned before counting
  // Counting begins here, after the label and the expected text exist, so that only the call
  // itself is measured.
  MetaTest::CountingAllocator counter;
  {
    // The inner block ends the result's life before the live count is read.
    Variant result;
    describe.Invoke(result, &gadget, args, 3);
    ASSERT_TRUE(result.IsOwner());
    EXPECT_EQ(result.GetMeta(), GetMeta<HashString>());
    EXPECT_EQ(*static_cast<HashString*>(result.GetData()), expected);
  }
  EXPECT_EQ(gadget.m_count, 3);
  EXPECT_FLOAT_EQ(gadget.m_scale, 2.0f);
  EXPECT_EQ(gadget.m_label, label);
  // The wrapper's copy is gone and the caller's is freed with its Variant.
  EXPECT_EQ(counter.Allocations(), 1);
  EXPECT_EQ(counter.Live(), 0);
}

TEST_F(MemberTest, TooFewArgumentsAreReportedAndNothingIsCalled)
{
  Gadget gadget;
  int count = 5;
  const VariantRef args[] = {VariantRef::Of(count)};
  // Starts with a value so that the check below proves a refused call empties the result and does
  // not leave the old one.
  Variant result = Variant::Copy(1);
  Function("Describe").Invoke(result, &gadget, args, 1);
  EXPECT_TRUE(result.IsEmpty());
  EXPECT_EQ(gadget.m_count, 0);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::MetaFunction::Invoke",
                                    "Called with 1 argument(s); the bound function takes 3."));
}

TEST_F(MemberTest, ArgTypeOutOfRangeReportsAndYieldsNull)
{
  // Three arguments make 0 to 2 the valid indexes; both a larger and a negative one are refused.
  EXPECT_EQ(Function("Describe").m_signature.ArgType(5), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::FunctionSignature::ArgType", "Index out of bounds with index of 5."));
  EXPECT_EQ(Function("Describe").m_signature.ArgType(-1), nullptr);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::FunctionSignature::ArgType", "Index out of bounds"));
}

TEST_F(MemberTest, NullInstanceUsesTheFunctionsContext)
{
  Gadget gadget;
  // A copy, so setting the context leaves the registered function untouched. The last call in this
  // test relies on that.
  MetaFunction scaleBy = Function("ScaleBy");
  scaleBy.m_context = &gadget;
  float factor = 3.0f;
  VariantRef arg = VariantRef::Of(factor);
  Variant result;
  // With no instance given, the call falls back on the context. ScaleBy returns nothing, so the
  // result stays empty while the scale goes from 1 to 3.
  scaleBy.Invoke(result, nullptr, &arg, 1);
  EXPECT_FLOAT_EQ(gadget.m_scale, 3.0f);
  EXPECT_TRUE(result.IsEmpty());

  // Without a context a method has nothing to run on.
  Function("ScaleBy").Invoke(result, nullptr, &arg, 1);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::MetaFunction::Invoke", "without an instance"));
}

TEST_F(MemberTest, StaticAndInstanceFunctions)
{
  int value = 21;
  VariantRef arg = VariantRef::Of(value);
  Variant result;
  // The null instance is accepted here because a static function has nothing to run on.
  Function("Twice").Invoke(result, nullptr, &arg, 1);
  EXPECT_EQ(VariantRef(result).NumberConvert<int>(), 42);

  Gadget gadget;
  gadget.m_label = "four";
  const auto* length = static_cast<const Meta::PropertyRecord*>(GetMeta<Gadget>()->GetMember("LabelLength"));
  length->m_getter.Invoke(result, &gadget, nullptr, 0);
  EXPECT_EQ(VariantRef(result).NumberConvert<int>(), 4);
  // A read-only property still has a setter object, but an unbound one, so test IsBound before
  // calling it.
  EXPECT_FALSE(length->m_setter.IsBound());
  EXPECT_STREQ(length->m_setter.m_name, "unbound");
}

TEST_F(MemberTest, ObjectsCrossByPointerAndValuesByCopy)
{
  Named owner;
  Gadget gadget;
  gadget.m_label = "kept";
  Variant result;
  Function("GetLabel").Invoke(result, &gadget, nullptr, 0);
  EXPECT_TRUE(result.IsOwner());
  // GetLabel returns a reference, yet the result holds its own copy at another address, so it does
  // not depend on the gadget staying alive.
  EXPECT_NE(result.GetData(), &gadget.m_label);

  VariantRef arg = VariantRef::OfObject(&owner);
  Function("Adopt").Invoke(result, &gadget, &arg, 1);
  EXPECT_EQ(gadget.m_owner, &owner);
  Function("GetOwner").Invoke(result, &gadget, nullptr, 0);
  // A pointer result is only a view: the Variant does not own the object, and its caller must keep
  // the object alive.
  EXPECT_FALSE(result.IsOwner());
  EXPECT_EQ(result.GetData(), &owner);
  EXPECT_EQ(result.GetMeta(), GetMeta<Named>());

  // A derived object is accepted where its base is taken.
  Gadget other;
  VariantRef derived = VariantRef::OfObject(&other);
  Function("Adopt").Invoke(result, &gadget, &derived, 1);
  // The argument arrives as a Gadget and is converted to its Named part before Adopt stores it.
  EXPECT_EQ(gadget.m_owner, static_cast<Named*>(&other));
}

TEST_F(MemberTest, ObjectArgumentThatIsMissingSkipsTheCall)
{
  Named owner;
  Gadget gadget;
  // The owner is set beforehand so that a call made with a null argument would show as a change.
  gadget.m_owner = &owner;
  int notAnObject = 3;
  const VariantRef args[] = {VariantRef::Of(notAnObject)};
  Variant result;
  Function("Adopt").Invoke(result, &gadget, args, 1);
  EXPECT_EQ(gadget.m_owner, &owner);
  auto reports = GfTest::TakeReports();
  // Two reports in order: the failed conversion itself, then the skipped call that follows from
  // it.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].function, "Glimmerfen::MetaData::ConvertInstanceTo");
  EXPECT_EQ(reports[1].message, "Argument 0 is not a {Named} instance (it is {int}); the call is skipped.");

  // The type is right but the object is missing. This is refused as well, with the single report
  // from Invoke.
  VariantRef none(nullptr, GetMeta<Named>());
  Function("Adopt").Invoke(result, &gadget, &none, 1);
  EXPECT_EQ(gadget.m_owner, &owner);
  EXPECT_TRUE(GfTest::TookOneReport(kError, "Glimmerfen::MetaFunction::Invoke", "Argument 0 is not a {Named}"));
}

TEST_F(MemberTest, TextParametersTakeTextPointersAndHashStrings)
{
  Gadget gadget;
  Variant result;
  const char* literal = "from cstr";
  // The value is the pointer itself, so the reference takes the address of the pointer and not the
  // text.
  VariantRef arg(&literal, GetMeta<const char*>());
  Function("Rename").Invoke(result, &gadget, &arg, 1);
  EXPECT_STREQ(gadget.m_label.GetCString(), "from cstr");

  HashString name("from HashString");
  arg = VariantRef::Of(name);
  Function("Rename").Invoke(result, &gadget, &arg, 1);
  EXPECT_EQ(gadget.m_label, name);

  // A null HashString is a valid text argument: the call runs and leaves the label without text,
  // and nothing is reported.
  HashString none;
  arg = VariantRef::Of(none);
  Function("Rename").Invoke(result, &gadget, &arg, 1);
  EXPECT_FALSE(gadget.m_label.HasText());
  EXPECT_TRUE(GfTest::TakeReports().empty());

  gadget.m_label = "kept";
  // A number is not turned into text. The call is skipped, the label stays, and two reports are
  // left, as for a wrong object.
  int number = 4;
  arg = VariantRef::Of(number);
  Function("Rename").Invoke(result, &gadget, &arg, 1);
  EXPECT_STREQ(gadget.m_label.GetCString(), "kept");
  EXPECT_EQ(GfTest::TakeReports().size(), 2u);

  // A text result is a "cstr" value.
  Function("GetText").Invoke(result, &gadget, nullptr, 0);
  ASSERT_EQ(result.GetMeta(), GetMeta<const char*>());
  // The result's data is the address of a text pointer, so it is read through one more level.
  EXPECT_STREQ(*static_cast<const char**>(result.GetData()), "kept");
}

TEST_F(MemberTest, EnumerationsCrossAsTheirUnderlyingNumber)
{
  Gadget gadget;
  double seven = 7.0;
  // The double becomes the unsigned 7, which the setter receives as Mode::Blink.
  GetMeta<Gadget>()->SetMember(&gadget, "Mode", VariantRef::Of(seven));
  EXPECT_EQ(gadget.m_mode, Mode::Blink);
  const auto* mode = static_cast<const Meta::PropertyRecord*>(GetMeta<Gadget>()->GetMember("Mode"));
  // Mode is not registered itself, so scripts see the property as a plain unsigned.
  EXPECT_EQ(mode->m_type, GetMeta<unsigned>());
  Variant result;
  mode->m_getter.Invoke(result, &gadget, nullptr, 0);
  ASSERT_EQ(result.GetMeta(), GetMeta<unsigned>());
  EXPECT_EQ(*static_cast<unsigned*>(result.GetData()), 7u);
}

TEST_F(MemberTest, MethodOfASecondBaseRunsOnThatBase)
{
  Combo combo;
  const auto* hit = static_cast<const Meta::FunctionRecord*>(GetMeta<Combo>()->GetMember("Hit"));
  ASSERT_NE(hit, nullptr);
  Variant result;
  // The instance is passed as a Combo, but Hit needs the Counter part further on. If the wrapper
  // did not shift the address, the increment would land in Named's bytes; the check of m_name
  // below guards against that.
  hit->m_function.Invoke(result, &combo, nullptr, 0);
  EXPECT_EQ(combo.m_hits, 1);
  EXPECT_EQ(combo.m_name, HashString("unnamed"));
}
