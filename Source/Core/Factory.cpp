/*
 * Builds live objects from XML documents: an element names a registered type, its attributes
 * become member values and its child elements become held objects. BuildFromFile fetches the
 * cached document and CreateObject recurses through it; StartElement picks an existing child, an
 * archetype or a new instance, and FinishElement writes attributes, type and space before children
 * are built. The recursion shares m_building, which exposes archetype cycles, and m_depth, which
 * bounds nesting. Building never calls Init itself, so the public create calls either do it last
 * or leave it to the caller. The factory also installs itself as name table and its queue as the
 * current deletion queue.
 */
#include "Core/Factory.h"

#include <cstdio>

#include "Core/GameObjectComposition.h"
#include "Core/InitScriptRunner.h"
#include "Core/ResourceManager.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"
#include "Utilities/Allocator.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/XMLFile.h"
#include "Utilities/XMLNode.h"

namespace Glimmerfen
{
  namespace
  {
    // Deeper documents than this are refused rather than risking the stack.
    constexpr unsigned kMaxElementDepth = 256;

    const char* Text(const HashString& text) { return text.GetCString() ? text.GetCString() : ""; }

    // The document stack and the nesting depth unwind even when a report is thrown through a build.
    struct BuildingDocument
    {
      BuildingDocument(std::vector<const XMLFile*>& stack, const XMLFile* document) : m_stack(stack)
      {
        m_stack.push_back(document);
      }
      ~BuildingDocument() { m_stack.pop_back(); }
      std::vector<const XMLFile*>& m_stack;
    };
    struct NestingLevel
    {
      explicit NestingLevel(unsigned& depth) : m_depth(depth) { ++m_depth; }
      ~NestingLevel() { --m_depth; }
      unsigned& m_depth;
    };

    // Interned once: every element of every document asks for them.
    const HashString& ArchetypeKey()
    {
      static const HashString key("m_archetype");
      return key;
    }
    const HashString& NameKey()
    {
      static const HashString key("m_name");
      return key;
    }
    const HashString& GameObjectTypeName()
    {
      static const HashString name("GameObjectComposition");
      return name;
    }

    // What a parent holds by the category of its type: a space its systems, sub-spaces and game
    // objects; a game object its components and child game objects; anything else nothing.
    bool CanHold(const MetaData& parent, const MetaData& child)
    {
      if (parent.IsSpace())
        return child.IsSubSystem() || child.IsSpace() || child.IsGameObjectComposition();
      if (parent.IsGameObjectComposition())
        return child.IsComponent() || child.IsGameObjectComposition();
      return false;
    }

    // The registered type an element names, found without a report: building it reports.
    const MetaData* ElementType(XMLNode* element)
    {
      // Without a registry the type counts as unknown, and MayHoldChild lets unknown types through
      // to be reported by the build.
      MetaRegistry* registry = MetaRegistry::Get();
      return registry ? registry->Find(element->GetName().GetHash()) : nullptr;
    }
  }

  Factory::Factory()
  {
    SetName("Factory");
    InitScriptRunner::SetInitScriptTarget(ObjectHandle());
    // The name table and the deletion queue are process-wide, so the factory constructed last is
    // the one in use.
    ObjectNameTable::Install(this);
    DeletionQueue::SetCurrent(&m_deletionQueue);
  }

  Factory::~Factory()
  {
    // The factory owns the parsed documents; elements taken from them must not be used after this.
    for (auto& [hash, document] : m_documents)
      GF_DELETE(document);
    m_documents.clear();
    // Only registrations that still point here are cleared, so destroying an older factory leaves
    // a newer one's in place.
    if (ObjectNameTable::Get() == this)
      ObjectNameTable::Install(nullptr);
    if (DeletionQueue::GetCurrent() == &m_deletionQueue)
      DeletionQueue::SetCurrent(nullptr);
  }

  void Factory::SetInitScriptTarget(ObjectHandle target) { InitScriptRunner::SetInitScriptTarget(target); }

  ObjectHandle Factory::GetInitScriptTarget() const { return InitScriptRunner::GetInitScriptTarget(); }

  ObjectHandle Factory::CreateGameObject(const char* fileName, ObjectHandle space)
  {
    GF_ERROR_CONTEXT("Creating object %s.", fileName ? fileName : "");
    const ObjectHandle built = BuildFromFile(fileName, space);
    // Init runs once the whole tree is built and attached to its space. A failed build gives an
    // invalid handle and skips it.
    if (Object* object = built.Get())
      object->Init();
    return built;
  }

  // For callers that must change the object before it is initialised; calling Init is then up to
  // them.
  ObjectHandle Factory::CreateGameObjectButDontInit(const char* fileName, ObjectHandle space)
  {
    GF_ERROR_CONTEXT("Creating object %s.", fileName ? fileName : "");
    return BuildFromFile(fileName, space);
  }

  ObjectHandle Factory::CreateGameObjectAtPosition(const char* fileName, ObjectHandle space, Vector3 position)
  {
    const ObjectHandle built = BuildFromFile(fileName, space);
    Object* object = built.Get();
    if (!object)
      return built;
    const ObjectHandle transform = object->GetChild("Transform", "Transform");
    // The type test guards the static_cast. An object without a Transform child ignores the
    // position and is still initialised.
    if (Object* found = transform.Get())
      if (found->GetMeta() && found->GetMeta()->IsA(Glimmerfen::GetMeta<Transform>()))
        static_cast<Transform*>(found)->SetTranslation(position);
    // Comes after the translation is set, so code run by Init already sees the requested position.
    object->Init();
    return built;
  }

  ObjectHandle Factory::BuildFromFile(const char* fileName, ObjectHandle space)
  {
    XMLFile* document = GetArchetype(HashString(fileName ? fileName : ""));
    if (!document || !document->GetRoot())
      return ObjectHandle();
    Object* target = space.IsValid() ? space.Get() : nullptr;
    // Tested before building, so a root the space cannot hold is refused without constructing
    // anything. With no valid space the test is skipped.
    if (target && !MayHoldChild("Glimmerfen::Factory::BuildFromFile", target->GetMeta(), document->GetRoot()))
      return ObjectHandle();
    ObjectHandle built;
    {
      // The document counts as open only while its elements are being built; the inner block
      // closes it before the result is attached.
      const BuildingDocument building(m_building, document);
      built = CreateObject(document->GetRoot(), space, nullptr);
    }
    Object* object = built.Get();
    if (!object)
      return ObjectHandle();
    // An object built without a valid space is returned unattached.
    if (space.IsValid())
      space->AddChild(object);
    return built;
  }

  // An element of an object type its parent cannot hold would be built and then dropped by the
  // parent's AddChild, or attached where it does not belong; it is refused with its subtree.
  // Unknown and non-object types go on to be built, which reports them.
  bool Factory::MayHoldChild(const char* function, const MetaData* parentType, XMLNode* child)
  {
    const MetaData* childType = ElementType(child);
    if (!parentType || !childType || !childType->IsA(Glimmerfen::GetMeta<Object>()) || CanHold(*parentType, *childType))
      return true;
    GF_ERROR(function, "Element {%s} cannot be held by a {%s}; it is skipped with its subtree.", childType->GetName(),
             parentType->GetName());
    return false;
  }

  XMLFile* Factory::GetArchetype(HashString fileName)
  {
    ResourceManager* resources = Resources();
    if (!resources)
      return nullptr;
    const HashString path = resources->PathFromName(fileName);
    if (!path.HasText())
      return nullptr;
    // Keyed by the resolved path, so two names for the same path share one document. The cycle
    // test in StartElement compares document pointers and relies on this.
    auto cached = m_documents.find(path.GetHash());
    if (cached != m_documents.end())
      return cached->second;
    XMLFile* document = GF_NEW(XMLFile)(path.GetCString());
    // Cached even when the document has no root, which is why callers test GetRoot as well as the
    // pointer.
    m_documents.emplace(path.GetHash(), document);
    return document;
  }

  // Decides where the element's object comes from, in this order: the child passed in for reuse,
  // the archetype, a new instance. On false the caller drops the element with its subtree, and the
  // contents of out must not be used.
  bool Factory::StartElement(XMLNode* element, ObjectHandle space, Object* reuse, ElementStart& out)
  {
    out = ElementStart{nullptr, nullptr, false};
    MetaData* type = GetMetaByName(element->GetName());
    if (!type)
      return false;  // the lookup has named the element; its subtree is skipped with it
    if (!type->IsA(Glimmerfen::GetMeta<Object>()))
    {
      GF_ERROR("Glimmerfen::Factory::CreateObject", "Element {%s} does not name an object type; it is skipped.",
               Text(element->GetName()));
      return false;
    }
    out.type = type;
    // Reuse wins over the archetype: an m_archetype attribute on an element that matches an
    // existing child is not followed.
    if (reuse)
    {
      out.object = reuse;
      out.reused = true;
    }
    else if (const XMLAttribute* archetype = element->FindAttribute(ArchetypeKey()))
    {
      XMLFile* document = GetArchetype(archetype->value);
      if (!document || !document->GetRoot())
        return false;
      // If A uses archetype B and B uses A, the stack holds A and B when A is asked for again, so
      // the inner request is refused. Without this the recursion would go on until the depth
      // limit.
      for (const XMLFile* building : m_building)
        if (building == document)
        {
          GF_ERROR("Glimmerfen::Factory::CreateObject",
                   "Archetype {%s} of element {%s} is already being built; the cycle is refused.",
                   Text(archetype->value), Text(element->GetName()));
          return false;
        }
      // The archetype's root must be the element's type (or one derived from it): its members
      // are written at the element type's offsets.
      MetaData* rootType = GetMetaByName(document->GetRoot()->GetName());
      if (!rootType)
        return false;
      if (!rootType->IsA(type))
      {
        GF_ERROR("Glimmerfen::Factory::CreateObject",
                 "Archetype {%s} builds a {%s}, which element {%s} cannot start from; the element is skipped.",
                 Text(archetype->value), rootType->GetName(), type->GetName());
        return false;
      }
      const BuildingDocument building(m_building, document);
      // The archetype is built complete with its own attributes and children. The element's
      // attributes are written afterwards in FinishElement and so override it, and its children
      // are then merged through FindReusable.
      const ObjectHandle built = CreateObject(document->GetRoot(), space, nullptr);
      out.object = built.Get();
      if (!out.object)
        return false;
    }
    else
    {
      out.object = static_cast<Object*>(type->New());
      if (!out.object)
        return false;
    }
    return true;
  }

  ObjectHandle Factory::FinishElement(XMLNode* element, const ElementStart& start, ObjectHandle& space)
  {
    Object* object = start.object;
    SerializeAttributes(element, object);
    object->SetMeta(start.type);
    // The order matters for a space element: the object itself is placed in the enclosing space,
    // and only then is the in-out parameter switched to its own handle, so that its children are
    // placed inside it.
    object->SetSpace(space);
    const ObjectHandle result = object->GetHandle();
    if (start.type->IsSpace())
      space = result;
    return result;
  }

  // Gives the names under which a game object already holds children, looking at the last entry of
  // each name and skipping stale ones. Objects of other categories give an empty list.
  std::vector<HashString> Factory::ExistingChildNames(Object* object)
  {
    std::vector<HashString> names;
    if (!object->GetMeta() || !object->GetMeta()->IsGameObjectComposition())
      return names;
    for (const auto& [nameHash, children] : static_cast<GameObjectComposition*>(object)->GetChildren())
      if (!children.empty() && children.back().handle.IsValid())
        names.push_back(children.back().object->GetName());
    return names;
  }

  Object* Factory::FindReusable(Object* object, XMLNode* child, const std::vector<HashString>& existingChildNames)
  {
    const XMLAttribute* nameAttribute = child->FindAttribute(NameKey());
    const HashString name = nameAttribute ? nameAttribute->value : HashString();
    const HashString typeName = child->GetName();
    // An element of any other type name may always match an existing child. A
    // GameObjectComposition must bear a name that was there before this element's children were
    // started: two siblings named "Lamp" under a new parent become two objects, while a "Lamp"
    // over an archetype that holds one changes that one.
    bool mayReuse = typeName != GameObjectTypeName();
    for (const HashString& existing : existingChildNames)
      if (existing == name)
        mayReuse = true;
    if (!mayReuse)
      return nullptr;
    // Only a type the parent can hold may name an existing child.
    const MetaData* type = ElementType(child);
    const MetaData* parentType = object->GetMeta();
    if (!type || !parentType || !CanHold(*parentType, *type))
      return nullptr;
    // A stale or missing match gives null, which tells CreateObject to build a new child.
    const ObjectHandle found = object->GetChild(typeName, name);
    return found.Get();
  }

  // Builds one element and its subtree, or applies the element to the object given for reuse. An
  // invalid handle means that the element was skipped; the caller carries on with the next
  // sibling.
  ObjectHandle Factory::CreateObject(XMLNode* element, ObjectHandle space, Object* reuse)
  {
    if (!element)
      return ObjectHandle();
    // The depth is shared with archetype documents opened on the way down. The 256th nested
    // element finds 255 and is built; the 257th finds 256 and is refused.
    if (m_depth >= kMaxElementDepth)
    {
      GF_ERROR("Glimmerfen::Factory::CreateObject", "Element {%s} is nested more than %u deep; it is skipped.",
               Text(element->GetName()), kMaxElementDepth);
      return ObjectHandle();
    }
    const NestingLevel nesting(m_depth);
    ElementStart start;
    if (!StartElement(element, space, reuse, start))
      return ObjectHandle();
    ObjectHandle childSpace = space;
    const ObjectHandle result = FinishElement(element, start, childSpace);
    Object* object = start.object;
    // Taken before the loop so that children added by it do not count as existing; only those from
    // the archetype, the reused object or construction do.
    const std::vector<HashString> existing = ExistingChildNames(object);
    // By index: building a child may walk this same node again (an archetype used inside its own level).
    for (unsigned i = 0; i < element->GetChildCount(); ++i)
    {
      XMLNode* childElement = element->GetChild(i);
      if (!MayHoldChild("Glimmerfen::Factory::CreateObject", start.type, childElement))
        continue;
      Object* reusable = FindReusable(object, childElement, existing);
      const ObjectHandle childHandle = CreateObject(childElement, childSpace, reusable);
      Object* child = childHandle.Get();
      if (!child)
        continue;
      if (childSpace.IsValid())
        child->SetSpace(childSpace);
      // A reused object is already attached where it is; attaching it again would list it twice.
      if (!reusable)
        object->AddChild(child);
    }
    // Runs after the attributes are written, so a name from the document is kept. Children have
    // finished by now, so an unnamed child gets a lower number than its unnamed parent.
    NameAndEnter(object, start.type);
    return result;
  }

  void Factory::NameAndEnter(Object* object, MetaData* type)
  {
    if (!object->GetName().HasText())
    {
      char name[1024];
      // With the counter at 41, a nameless Transform becomes "Transform42". The counter is shared
      // by all types, so numbers within one type may have gaps.
      std::snprintf(name, sizeof name, "%s%d", type->GetName(), static_cast<int>(++m_nameCounter));
      // Made up for this object alone: the record can go with it (see DeletionQueue).
      object->SetName(HashString::MakeReleasable(name));
    }
    EnterName(object->GetName(), object->GetHandle());
  }

  ObjectHandle Factory::CreateSpace(HashString name)
  {
    Space* space = GF_NEW(Space)();
    // No element is involved here, so the type that FinishElement would set is set by hand;
    // BuildFromFile reads it to decide what the space may hold.
    space->SetMeta(Glimmerfen::GetMeta<Space>());
    const ObjectHandle handle = space->GetHandle();
    EnterName(name, handle);
    space->SetName(name);
    AddSpaceToCore(handle);
    return handle;
  }

  namespace
  {
    // Process-wide hook through which the script layer sets attributes; null while there is none.
    ScriptAttributeWriter s_scriptAttributeWriter = nullptr;
  }

  void SetScriptAttributeWriter(ScriptAttributeWriter writer) { s_scriptAttributeWriter = writer; }

  void SerializeAttributes(XMLNode* element, Object* object)
  {
    // Members are looked up on the element's type, since FinishElement calls this before it sets
    // the object's meta. An unknown type or a null object leaves everything untouched.
    MetaData* type = GetMetaByName(element->GetName());
    if (!type || !object)
      return;
    // Script components never reach the member loop below; without a writer their attributes are
    // reported and left unset.
    if (type->GetKind() == KindScriptComponent)
    {
      if (s_scriptAttributeWriter)
        s_scriptAttributeWriter(element, object, type);
      else if (element->GetAttributeCount() != 0)
        GF_ERROR("Glimmerfen::SerializeAttributes", "No script layer is running to set the attributes of {%s}.",
                 type->GetName());
      return;
    }
    for (unsigned i = 0; i < element->GetAttributeCount(); ++i)
    {
      const XMLAttribute* attribute = element->GetAttribute(i);
      const Meta::MemberRecord* member = type->GetMember(attribute->name);
      // Attributes that match no data member are passed over without a report.
      if (!member || member->m_memberKind != Meta::MemberData)
        continue;
      const auto* data = static_cast<const Meta::DataMemberRecord*>(member);
      // A pointer cannot be filled from text, and a member without a type has no parser.
      if (data->m_isPointer || !data->m_type)
        continue;
      // Parses the text straight into the member's storage, replacing what a constructor or
      // archetype put there.
      data->m_type->FromString(attribute->value, data->GetAddress(object));
    }
  }
}
