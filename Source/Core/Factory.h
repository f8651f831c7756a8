#pragma once
// The Factory builds live objects from XML documents through reflection: an element names a
// type, its attributes name data members, its child elements become components, child objects,
// sub systems and sub-spaces. It keeps the name table, the document cache, the deletion queue
// and the state of level loads spread over frames.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Core/DeletionQueue.h"
#include "Core/ObjectHandle.h"
#include "Core/ObjectNameTable.h"
#include "Core/SuperSystem.h"
#include "Math/Vector3.h"
#include "Utilities/HashString.h"

namespace Glimmerfen
{
  class BaseEvent;
  class MetaData;
  class Object;
  class ResourceManager;
  class XMLFile;
  class XMLNode;

  class Factory : public SuperSystem, public ObjectNameTable
  {
  public:
    Factory();
    ~Factory() override;

    // Creation from a bare file name of the resource tree; each returns the new object's handle,
    // the invalid handle when nothing could be built.
    ObjectHandle CreateGameObject(const char* fileName, ObjectHandle space);
    ObjectHandle CreateGameObjectButDontInit(const char* fileName, ObjectHandle space);
    ObjectHandle CreateGameObjectAtPosition(const char* fileName, ObjectHandle space, Vector3 position);
    ObjectHandle CreateSpace(HashString name);
    ObjectHandle BuildFromFile(const char* fileName, ObjectHandle space);
    // The parsed document, read once per process; null when the tree has no such file.
    XMLFile* GetArchetype(HashString fileName);
    // Builds one element and, recursively, its children.
    ObjectHandle CreateObject(XMLNode* element, ObjectHandle space, Object* reuse);

    // The first live object entered under the name; the invalid handle when there is none.
    ObjectHandle GetHandleByName(HashString name);
    void ChangeObjectName(ObjectHandle object, HashString name) override;
    void RemoveObjectName(Object& object) override;
    bool NamesALiveObject(const HashString& name) override;

    HashString GetStartLevel() const { return m_startLevel; }
    void SetStartLevel(HashString level) { m_startLevel = level; }
    HashString GetCurrentLevel() const { return m_currentLevel; }
    void SetCurrentLevel(HashString level) { m_currentLevel = level; }
    void SetInitScriptTarget(ObjectHandle target);
    ObjectHandle GetInitScriptTarget() const;

    // Moves a root game object, with its components and children, into another space.
    void SendToSpace(ObjectHandle gameObject, ObjectHandle space);

    // Queue an object of any kind for the next deletion pass; invalid handles are ignored.
    void MarkGocForDeletion(ObjectHandle object);
    void MarkSpaceForDeletion(ObjectHandle space);
    void DestroyMarkedObjects();
    void HandleEndOfFrame(BaseEvent* event);

    // A level built one element per call, then initialised one object per call.
    ObjectHandle StartSingleStepLoad(const char* fileName, ObjectHandle space);
    // Progress of the newest load, 1 once it is complete; -1 when no load is under way.
    float UpdateSingleStepLoad();
    ObjectHandle FinishSingleStepLoad();
    ObjectHandle CreateObjectSingleStep(XMLNode* element, ObjectHandle space, Object* reuse);

    // Tests and tools that run without a Core give the Factory its resource manager directly.
    void SetResourceManager(ResourceManager* resources) { m_resources = resources; }

    static void RegisterMeta(MetaData& meta);

  protected:
    void vStartUp(ObjectHandle config) override;
    void vShutDown() override {}
    void vStartOfFrame() override {}
    void vUpdate(UpdateEvent*) override {}
    void vEndOfFrame() override;

  private:
    struct PendingElement
    {
      XMLNode* element;
      ObjectHandle space;
      ObjectHandle reuse;  // by handle: a script may delete it between two steps
      ObjectHandle parent;
    };
    struct LoadRecord
    {
      ObjectHandle root;
      XMLNode* rootElement;
      std::vector<PendingElement> work;
      unsigned total;
      unsigned created;
      unsigned toInitialise;
      unsigned initialised;
      bool finished;
    };
    // What an element's build needs before it creates anything.
    struct ElementStart
    {
      MetaData* type;
      Object* object;
      bool reused;
    };

    ResourceManager* Resources();
    bool StartElement(XMLNode* element, ObjectHandle space, Object* reuse, ElementStart& out);
    ObjectHandle FinishElement(XMLNode* element, const ElementStart& start, ObjectHandle& space);
    // The object an existing child element modifies instead of making a new one, or null.
    Object* FindReusable(Object* object, XMLNode* child, const std::vector<HashString>& existingChildNames);
    std::vector<HashString> ExistingChildNames(Object* object);
    // False, with a report from `function`, for a child element of an object type the parent's
    // type cannot hold.
    static bool MayHoldChild(const char* function, const MetaData* parentType, XMLNode* child);
    void NameAndEnter(Object* object, MetaData* type);
    void EnterName(const HashString& name, ObjectHandle handle);
    void RemoveName(const HashString& name, ObjectHandle handle);
    bool AddSpaceToCore(ObjectHandle space);
    void InitialiseNextStep(LoadRecord& load);

    std::vector<LoadRecord> m_loads;
    std::unordered_map<uint32_t, std::vector<ObjectHandle>> m_names;
    DeletionQueue m_deletionQueue;
    std::unordered_map<uint32_t, XMLFile*> m_documents;
    HashString m_startLevel = HashString("");
    HashString m_currentLevel = HashString("");
    unsigned m_nameCounter = 0;
    // Documents whose build is under way, innermost last: an archetype that names one of them
    // would recurse without end.
    std::vector<const XMLFile*> m_building;
    unsigned m_depth = 0;
    ResourceManager* m_resources = nullptr;
  };

  // Writes an element's attributes into the object's data members (or a script component's
  // attributes); unknown attributes are reported and skipped.
  void SerializeAttributes(XMLNode* element, Object* object);

  // The scripting layer's writer of a script component's attributes, installed at start-up.
  using ScriptAttributeWriter = void (*)(XMLNode* element, Object* object, MetaData* type);
  void SetScriptAttributeWriter(ScriptAttributeWriter writer);
}
