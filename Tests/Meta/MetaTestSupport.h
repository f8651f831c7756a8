#pragma once
// Shared pieces of the reflection tests: the types registered around each test, and the
// allocator that counts what passes through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "Meta/MetaRegistration.h"
#include "Utilities/CountingAllocator.h"

namespace MetaTest
{
  // The types reflection builds (the basic types, the text types, the reflection's own types,
  // BasicTestClass and HashString), in the order the game registers them.
  std::span<const Glimmerfen::MetaListEntry> Types();

  // Registers Types() for the test and releases them after it.
  class RegisteredTypes : public testing::Test
  {
  protected:
    void SetUp() override;
    void TearDown() override;
  };

  using Glimmerfen::CountingAllocator;
}
