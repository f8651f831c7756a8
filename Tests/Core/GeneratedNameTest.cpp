// Names the Factory makes up for unnamed objects: unique and counted as always, freed with
// their object, and kept when something still asks for them.
#include <gtest/gtest.h>

#include <string>

#include "Core/Transform.h"
#include "FactoryTestSupport.h"
#include "Support/GfTest.h"
#include "Utilities/HashString.h"

namespace FactoryTest
{
  namespace
  {
    std::string Name(ObjectHandle handle)
    {
      Object* object = handle.Get();
      return object && object->GetName().GetCString() ? object->GetName().GetCString() : "(gone)";
    }
  }

  using GeneratedNameTest = Built;

  TEST_F(GeneratedNameTest, MadeAndDestroyedObjectsLeaveNoNamesBehind)
  {
    // Warm up: the document and every fixed name are interned by the first build.
    m_factory->MarkGocForDeletion(m_factory->CreateGameObject("Unnamed.xml", m_level));
    m_factory->DestroyMarkedObjects();
    const std::size_t interned = InternedStringCount();
    std::string previous;
    for (int cycle = 0; cycle < 500; ++cycle)
    {
      const ObjectHandle made = m_factory->CreateGameObject("Unnamed.xml", m_level);
      const std::string name = Name(made);
      ASSERT_EQ(name.rfind("GameObjectComposition", 0), 0u) << name;
      ASSERT_NE(name, previous) << "every object still gets a name of its own";
      EXPECT_EQ(m_factory->GetHandleByName(made.Get()->GetName()), made);
      previous = name;
      m_factory->MarkGocForDeletion(made);
      m_factory->DestroyMarkedObjects();
      ASSERT_EQ(InternedStringCount(), interned) << "cycle " << cycle;
    }
    EXPECT_FALSE(m_factory->GetHandleByName(HashString(previous.c_str())).IsValid());
  }

  TEST_F(GeneratedNameTest, ANameSomethingAskedForByTextOutlivesItsObject)
  {
    // Other tests of the process may have asked for the first numbers by text; an object whose
    // two names are both new is made first.
    ObjectHandle made;
    std::size_t before = 0;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
      m_factory->DestroyMarkedObjects();
      before = InternedStringCount();
      made = m_factory->CreateGameObject("Unnamed.xml", m_level);
      if (InternedStringCount() == before + 2)
        break;
      m_factory->MarkGocForDeletion(made);
    }
    ASSERT_EQ(InternedStringCount(), before + 2);
    const std::string name = Name(made);
    const HashString asked(name.c_str());  // as a script asking for the object by name does
    EXPECT_EQ(m_factory->GetHandleByName(asked), made);
    m_factory->MarkGocForDeletion(made);
    m_factory->DestroyMarkedObjects();
    EXPECT_EQ(InternedStringCount(), before + 1) << "only the Transform's name went";
    EXPECT_STREQ(asked.GetCString(), name.c_str());
    EXPECT_FALSE(m_factory->GetHandleByName(asked).IsValid());
  }

  TEST_F(GeneratedNameTest, ANameStillEnteredForALiveObjectIsKept)
  {
    // The second object is renamed to the first one's generated name by a copy of it.
    const ObjectHandle first = m_factory->CreateGameObject("Unnamed.xml", m_level);
    const ObjectHandle second = Keep(m_factory->CreateGameObject("Unnamed.xml", m_level));
    const HashString firstName = first.Get()->GetName();
    m_factory->ChangeObjectName(second, firstName);
    m_factory->MarkGocForDeletion(first);
    m_factory->DestroyMarkedObjects();
    EXPECT_EQ(m_factory->GetHandleByName(second.Get()->GetName()), second);
    EXPECT_STREQ(second.Get()->GetName().GetCString(), firstName.GetCString());
  }
}
