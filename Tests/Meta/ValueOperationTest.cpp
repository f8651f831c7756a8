// The MetaData accessors over a type's allocator, copier and converters, and what they do when
// the type lacks one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MetaTestSupport.h"
#include "Meta/MetaCreator.h"
#include "Meta/TypeBuilder.h"
#include "Support/GfTest.h"

using namespace Glimmerfen;

namespace
{
  // A value type with members only: no allocator, copier or converters.
  struct Bare
  {
    // The value differs from the "2" passed to FromString, so a write to the member would be
    // noticed.
    float m_value = 1.5f;
  };

  using ValueOperations = MetaTest::RegisteredTypes;
}

TEST_F(ValueOperations, MissingOperationsReportAndYieldNeutralResults)
{
  // This descriptor is built by hand and not put in the registry, so the test has to delete it at
  // the end.
  MetaData* bare = GF_NEW(MetaData)("Bare");
  Meta::TypeBuilder<Bare>(*bare).Member<&Bare::m_value>("m_value");
  Bare instance;

  struct Case
  {
    const char* what;
    // Each call is wrapped in a function, so the loop can run it alone and look at its report
    // before the next one starts.
    std::function<void()> call;
    int level;
    const char* function;
    const char* message;
  };
  // A missing allocator, copier, number, string or Python converter gives a warning, and a missing
  // handle converter gives an error. The results are the neutral ones: null, 0.0, an empty
  // HashString or the invalid handle. A fragment of the message is enough to match, as in the
  // FromString case.
  const Case cases[] = {
      {"New", [&] { EXPECT_EQ(bare->New(), nullptr); }, kWarning, "Glimmerfen::MetaData::AllocatorNotInitialized",
       "{Bare} Type has no allocator.\nCheck using HasAllocator() first."},
      {"NewCopy", [&] { EXPECT_EQ(bare->NewCopy(&instance), nullptr); }, kWarning,
       "Glimmerfen::MetaData::CopierNotInitialized", "{Bare} Type has no copier.\nCheck using HasCopier() first."},
      {"ToDouble", [&] { EXPECT_EQ(bare->ToDouble(&instance), 0.0); }, kWarning,
       "Glimmerfen::MetaData::GetNumberConverter", "{Bare} Type has no converted.\nCheck using HasNumberConverter() first."},
      {"ToString", [&] { EXPECT_EQ(bare->ToString(&instance).GetCString(), nullptr); }, kWarning,
       "Glimmerfen::MetaData::GetStringConverter", "{Bare} Type has no converter.\nCheck using HasStringConverter() first."},
      {"FromString", [&] { bare->FromString("2", &instance); }, kWarning, "Glimmerfen::MetaData::GetStringConverter",
       "HasStringConverter()"},
      {"ToPyObject", [&] { EXPECT_EQ(bare->ToPyObject(&instance), nullptr); }, kWarning,
       "Glimmerfen::MetaData::GetPyObjectConverter",
       "{Bare} Type has no converter.\nCheck using HasPyObjectConverter() first."},
      {"InstanceToHandle", [&] { EXPECT_EQ(bare->InstanceToHandle(&instance), Meta::kInvalidHandle); }, kError,
       "Glimmerfen::MetaData::GetHandleConverter", "HandleConverter not initialized for {Bare} MetaData."},
      {"HandleToInstance", [&] { EXPECT_EQ(bare->HandleToInstance(7), nullptr); }, kError,
       "Glimmerfen::MetaData::GetHandleConverter", "HandleConverter not initialized for {Bare} MetaData."},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    c.call();
    EXPECT_TRUE(GfTest::TookOneReport(c.level, c.function, c.message));
  }
  // FromString has no result to check, so the unchanged member shows that it wrote nothing.
  EXPECT_FLOAT_EQ(instance.m_value, 1.5f);

  // Delete without an allocator leaves the instance and the caller's pointer alone.
  void* pointer = &instance;
  // The instance lies on the stack, so an attempt to free it would be an error in itself. The
  // pointer is passed by reference and must not be nulled when nothing was freed.
  bare->Delete(pointer);
  EXPECT_EQ(pointer, &instance);
  EXPECT_TRUE(GfTest::TookOneReport(kWarning, "Glimmerfen::MetaData::AllocatorNotInitialized", "{Bare}"));
  GF_DELETE(bare);
}

TEST_F(ValueOperations, DeleteFreesAndNullsTheCallersPointer)
{
  MetaData* meta = GetMeta<double>();
  // Created after the descriptor has been fetched, so the one allocation counted is the instance
  // made by New.
  MetaTest::CountingAllocator counter;
  void* value = meta->New();
  ASSERT_NE(value, nullptr);
  // New instances are value-initialised.
  EXPECT_EQ(*static_cast<double*>(value), 0.0);
  // Delete takes the pointer by reference. It frees the instance and sets the caller's variable to
  // null, so the variable cannot be used to reach freed memory.
  meta->Delete(value);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(counter.Allocations(), 1);
  EXPECT_EQ(counter.Live(), 0);
}

TEST_F(ValueOperations, SecondInstallationKeepsTheFirstAndAllocatesNothing)
{
  MetaData* meta = GetMeta<int>();
  const int source = 41;
  // Made with the first copier and before counting begins, so the counter sees just the two
  // repeated installations.
  void* before = meta->NewCopy(&source);
  MetaTest::CountingAllocator counter;
  // The type already has both operations. If a repeated call built a new object before noticing
  // that, the count would not be zero.
  MetaCreator::AddCopier<int>(*meta);
  MetaCreator::AddAllocator<int>(*meta);
  EXPECT_EQ(counter.Allocations(), 0);
  EXPECT_EQ(*static_cast<int*>(before), 41);
  // The allocator still in place can free the instance made before the repeated installations.
  meta->Delete(before);
}

TEST_F(ValueOperations, CopierOperationsCopyValues)
{
  MetaData* meta = GetMeta<HashString>();
  HashString source("copied");
  HashString target;
  // Assign needs a target that has already been constructed. CopyConstruct below is for raw
  // storage, and mixing them up would assign over memory that holds no object.
  meta->Assign(&target, &source);
  EXPECT_EQ(target, source);
  // Raw bytes with the size and alignment of the type. Nothing is constructed or destroyed here on
  // its own, so CopyConstruct has to be matched by Destruct.
  alignas(HashString) unsigned char storage[sizeof(HashString)];
  meta->CopyConstruct(storage, &source);
  EXPECT_STREQ(reinterpret_cast<HashString*>(storage)->GetCString(), "copied");
  meta->Destruct(storage);
  // Constructing into no storage does nothing.
  meta->CopyConstruct(nullptr, &source);
  EXPECT_TRUE(GfTest::TakeReports().empty());
}

TEST_F(ValueOperations, VoidCopiesToNothing)
{
  MetaData* meta = GetMeta<void>();
  int anything = 3;
  // void has no value to copy, so even a valid source gives null.
  EXPECT_EQ(meta->NewCopy(&anything), nullptr);
  EXPECT_EQ(meta->GetSize(), 0);
  // The size of cstr is that of the pointer, not the length of the text it points to.
  EXPECT_EQ(GetMetaByName("cstr")->GetSize(), static_cast<int>(sizeof(const char*)));
  EXPECT_EQ(GetMetaByName("cstr")->GetKind(), KindHandle);
}
