// The core's reflected types as documents and scripts see them: one table of the members each
// registered type offers, and every type of the core's list registered under its name.
#include <gtest/gtest.h>

#include "Core/CoreTypes.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "ObjectModelTestSupport.h"

namespace ObjectModelTest
{
  namespace
  {
    // One row drives one round of the lookup test: the type is found by name, then the member on
    // it, then the kind is compared. A null memberType skips the value type check, which is why
    // the method and property rows leave it null.
    struct MemberRow
    {
      const char* type;
      const char* member;
      // Compared exactly, so a data member that becomes a property fails here even if its name can
      // still be found.
      Meta::MemberKind kind;
      // Compared as text with the reflected name, so the spelling counts: the table has "unsigned"
      // where C++ would also accept "unsigned int".
      const char* memberType;  // data members: the reflected type of the value
    };

    // These aliases keep each row of the table on one line; kProperty is also tested in the loop
    // below to pick the rows whose getter is checked.
    constexpr Meta::MemberKind kMethod = Meta::MemberFunction;
    constexpr Meta::MemberKind kData = Meta::MemberData;
    constexpr Meta::MemberKind kProperty = Meta::MemberProperty;

    // Level documents write the data members and scripts call the methods by these names.
    const MemberRow kMembers[] = {
        {"Transform", "IsIdentity", kMethod, nullptr},
        {"Transform", "SetToIdentity", kMethod, nullptr},
        {"Transform", "ApplyTranslation", kMethod, nullptr},
        {"Transform", "SetTranslation", kMethod, nullptr},
        {"Transform", "GetTranslation", kMethod, nullptr},
        {"Transform", "GetWorldPosition", kMethod, nullptr},
        {"Transform", "GetRotationVector", kMethod, nullptr},
        {"Transform", "GetScaleX", kMethod, nullptr},
        {"Transform", "GetScaleY", kMethod, nullptr},
        {"Transform", "GetScaleZ", kMethod, nullptr},
        {"Transform", "GetScale", kMethod, nullptr},
        {"Transform", "SetScale", kMethod, nullptr},
        {"Transform", "SetScaleX", kMethod, nullptr},
        {"Transform", "SetScaleY", kMethod, nullptr},
        {"Transform", "SetScaleZ", kMethod, nullptr},
        {"Transform", "ApplyRotation", kMethod, nullptr},
        {"Transform", "ApplyRotationX", kMethod, nullptr},
        {"Transform", "ApplyRotationY", kMethod, nullptr},
        {"Transform", "ApplyRotationZ", kMethod, nullptr},
        {"Transform", "SetRotation", kMethod, nullptr},
        {"Transform", "SetRotationX", kMethod, nullptr},
        {"Transform", "SetRotationY", kMethod, nullptr},
        {"Transform", "SetRotationZ", kMethod, nullptr},
        {"Transform", "GetHeadingAngle", kMethod, nullptr},
        {"Transform", "GetHeading", kMethod, nullptr},
        {"Transform", "m_rotX", kData, "float"},
        {"Transform", "m_rotY", kData, "float"},
        {"Transform", "m_rotZ", kData, "float"},
        {"Transform", "m_position", kData, "Vector3"},
        {"Transform", "m_scale", kData, "float"},
        {"Transform", "m_scaleX", kData, "float"},
        {"Transform", "m_scaleY", kData, "float"},
        {"Transform", "m_scaleZ", kData, "float"},
        {"Transform", "m_isLocalToParent", kData, "bool"},
        {"Transform", "m_lockToBone", kData, "HashString"},
        {"WindowConfig", "title", kData, "HashString"},
        {"WindowConfig", "maxSize", kData, "bool"},
        {"WindowConfig", "width", kData, "int"},
        {"WindowConfig", "height", kData, "int"},
        {"WindowConfig", "windowHandle", kData, "unsigned"},
        {"GraphicsConfig", "fullscreen", kData, "bool"},
        {"GraphicsConfig", "vSyncOn", kData, "bool"},
        {"GraphicsConfig", "screenDepth", kData, "float"},
        {"GraphicsConfig", "screenNear", kData, "float"},
        {"GraphicsConfig", "debugMode", kData, "bool"},
        {"GraphicsConfig", "shadowQuality", kData, "unsigned"},
        {"GraphicsConfig", "renderDOF", kData, "bool"},
        {"GraphicsConfig", "enableHDR", kData, "bool"},
        {"GlobalConfig", "startUpScript", kData, "HashString"},
        {"GlobalConfig", "startLevel", kData, "HashString"},
        {"GlobalConfig", "showSplashScreens", kData, "bool"},
        {"AudioConfig", "muteSound", kData, "bool"},
        {"AudioConfig", "muteMusic", kData, "bool"},
        // Scripts reach each component as a property of its object.
        {"GameObjectComposition", "Transform", kProperty, nullptr},
        {"GameObjectComposition", "WindowConfig", kProperty, nullptr},
        {"GameObjectComposition", "GraphicsConfig", kProperty, nullptr},
        {"GameObjectComposition", "GlobalConfig", kProperty, nullptr},
        {"GameObjectComposition", "AudioConfig", kProperty, nullptr},
    };
  }

  using CoreTypesTest = Registered;

  // The check runs from the table to the registry, so a newly registered member is covered only
  // once it gets a row here. A renamed or dropped member fails at its row.
  TEST_F(CoreTypesTest, EachRegisteredTypeOffersItsMembers)
  {
    for (const MemberRow& row : kMembers)
    {
      // All rows share the same assertions, so the trace is what tells them apart: a failure for
      // the first data row is reported with "Transform.m_rotX".
      SCOPED_TRACE(std::string(row.type) + "." + row.member);
      MetaData* type = GetMetaByName(row.type);
      // Fatal, because the pointer is used on the next line. An ASSERT leaves the whole test, so
      // rows after the first missing type or member are not looked at in that run.
      ASSERT_NE(type, nullptr);
      const Meta::MemberRecord* member = type->GetMember(row.member);
      ASSERT_NE(member, nullptr);
      // Not fatal, so one run can list several members whose kind differs.
      EXPECT_EQ(member->m_memberKind, row.kind);
      // Only data rows name a value type. For {"WindowConfig", "width"} the member's type must
      // give the name "int"; the characters are compared, not the pointers.
      if (row.memberType)
      {
        EXPECT_STREQ(member->m_type->GetName(), row.memberType);
      }
      // Only the five GameObjectComposition rows get here. Their record is read as a
      // PropertyRecord, and the getter's name shows that the property is served by
      // ComponentGetter, the same for each component type.
      if (row.kind == kProperty)
      {
        EXPECT_STREQ(static_cast<const Meta::PropertyRecord*>(member)->m_getter.m_name, "ComponentGetter");
      }
    }
  }

  // The five names are the ones the table lists as properties of GameObjectComposition. The list
  // is written out a second time here, so a new component needs an entry in both places.
  TEST_F(CoreTypesTest, EveryComponentOfTheTableIsOne)
  {
    for (const char* name : {"Transform", "WindowConfig", "GraphicsConfig", "GlobalConfig", "AudioConfig"})
    {
      SCOPED_TRACE(name);
      // The lookup is asserted first because the next line calls a method through its result.
      ASSERT_NE(GetMetaByName(name), nullptr);
      EXPECT_TRUE(GetMetaByName(name)->IsComponent());
    }
  }

  // A type added to the core's list is registered for the core's tests with no other edit.
  TEST_F(CoreTypesTest, EveryTypeOfTheCoresListIsRegisteredInItsSlot)
  {
    // The names come from CoreTypes() itself, which is why this loop follows the list without a
    // copy of it in the test.
    for (const MetaListEntry& entry : CoreTypes())
    {
      SCOPED_TRACE(entry.name);
      MetaData* meta = GetMetaByName(entry.name);
      ASSERT_NE(meta, nullptr);
      // The slot is a pointer to a pointer, so it has to be checked before the next line reads
      // through it.
      ASSERT_NE(entry.slot, nullptr);
      // Code that reads the slot and code that looks the name up must end at the same MetaData
      // object, hence a comparison of addresses and not of contents.
      EXPECT_EQ(*entry.slot, meta);
      // Closes the circle from name to record and back to name, so an entry that leads to the
      // record of another type fails here.
      EXPECT_STREQ(meta->GetName(), entry.name);
    }
  }
}
