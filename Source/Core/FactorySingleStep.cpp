// Levels loaded over several frames: one element is built per step, then one game object is
// initialised per step, and each step reports the load's progress.
#include "Core/CoreEvents.h"
#include "Core/Factory.h"
#include "Core/GameObjectComposition.h"
#include "Core/Space.h"
#include "Meta/MetaData.h"
#include "Utilities/ErrorReport.h"
#include "Utilities/XMLFile.h"
#include "Utilities/XMLNode.h"

namespace Glimmerfen
{
  // The record stays in m_loads until FinishSingleStepLoad removes it, even after the load is
  // complete. The root element is built before this returns, so the caller gets its handle at
  // once, or an invalid one if the root could not be built.
  ObjectHandle Factory::StartSingleStepLoad(const char* fileName, ObjectHandle space)
  {
    XMLFile* document = GetArchetype(HashString(fileName ? fileName : ""));
    if (!document || !document->GetRoot())
      return ObjectHandle();
    XMLNode* root = document->GetRoot();
    // The root's child count is only a first estimate of the objects to initialise;
    // InitialiseNextStep replaces it with the real number.
    LoadRecord load{ObjectHandle(), root, {}, root->CountNodes(), 0, root->GetChildCount(), 0, false};
    load.work.push_back(PendingElement{root, space, ObjectHandle(), ObjectHandle()});
    m_loads.push_back(std::move(load));
    UpdateSingleStepLoad();
    return m_loads.back().root;
  }

  float Factory::UpdateSingleStepLoad()
  {
    if (m_loads.empty())
      return -1.0f;
    LoadRecord& load = m_loads.back();
    if (load.finished)
      return 1.0f;
    if (load.created + load.initialised < load.total)
    {
      if (load.work.empty())
      {
        // Elements that built nothing took their subtrees with them; what exists is all there will be.
        load.total = load.created + load.initialised;
      }
      else
      {
        // Copied before the pop, because building the element pushes its children onto the same
        // vector.
        const PendingElement pending = load.work.back();
        load.work.pop_back();
        ++load.created;
        // A default handle means there never was a parent, as for the root; a handle that was set
        // but is no longer valid means the parent died between steps. The reuse handle is read the
        // same way below, and in either case nothing is built.
        const bool parentGone = pending.parent != ObjectHandle() && !pending.parent.IsValid();
        Object* reuse = pending.reuse.Get();
        const ObjectHandle built = parentGone || (pending.reuse != ObjectHandle() && !reuse)
                                     ? ObjectHandle()
                                     : CreateObjectSingleStep(pending.element, pending.space, reuse);
        Object* object = built.Get();
        if (!object)
        {
          // Its children were never queued: they will not be counted as created either.
          load.total -= pending.element->CountNodes() - 1;
        }
        else
        {
          // A reused object is already in place, so only a new one is attached.
          if (Object* parent = pending.parent.Get())
            if (!reuse)
              parent->AddChild(object);
          // The first object built is the root. If it is a space, it holds object positions until
          // InitialiseNextStep finishes the load.
          if (!load.root.IsValid())
          {
            load.root = built;
            if (Space* space = object->AsSpace())
              space->HoldObjectPositions(true);
          }
        }
      }
    }
    else
    {
      InitialiseNextStep(load);
    }
    // With 5 elements, 3 of them children of the root, the first step reports 1 / (5 + 3) = 0.125.
    // If the space then turns out to list 2 objects, the first initialising step reports (5 + 1) /
    // (5 + 2).
    const unsigned denominator = load.total + load.toInitialise;
    if (load.finished || denominator == 0)
      return 1.0f;
    return static_cast<float>(load.created + load.initialised) / static_cast<float>(denominator);
  }

  void Factory::InitialiseNextStep(LoadRecord& load)
  {
    Object* root = load.root.Get();
    Space* space = root ? root->AsSpace() : nullptr;
    // A root that is not a space, or has been deleted meanwhile, has no object list to go through,
    // so the load ends here.
    if (!space)
    {
      load.finished = true;
      return;
    }
    // True only on the first call, while initialised is still 0; afterwards the sum exceeds total.
    if (load.created + load.initialised == load.total)
    {
      space->InitSystemsAndSubSpaces();
      // Counted after the systems and sub-spaces are initialised, so objects added by that call
      // are included.
      load.toInitialise = static_cast<unsigned>(space->GetObjectList().size());
      if (load.toInitialise == 0)
      {
        LevelStartedEvent started;
        space->DispatchEvent("LevelStarted", &started, 0.0f);
        load.finished = true;
        space->HoldObjectPositions(false);
        return;
      }
      space->InitObject(0);
      load.initialised = 1;
    }
    else
    {
      space->InitObject(load.initialised);
      ++load.initialised;
    }
    if (load.initialised >= load.toInitialise)
    {
      load.finished = true;
      space->HoldObjectPositions(false);
    }
  }

  // Removes the newest load whether or not it is complete, dropping elements still queued; an
  // older load, if there is one, is then the one that UpdateSingleStepLoad advances.
  ObjectHandle Factory::FinishSingleStepLoad()
  {
    if (m_loads.empty())
      return ObjectHandle();
    const ObjectHandle root = m_loads.back().root;
    m_loads.pop_back();
    return root;
  }

  ObjectHandle Factory::CreateObjectSingleStep(XMLNode* element, ObjectHandle space, Object* reuse)
  {
    if (!element || m_loads.empty())
      return ObjectHandle();
    if (!space.IsValid())
      GF_ERROR("Glimmerfen::Factory::CreateObjectSingleStep", "Invalid space in single step load.");
    ElementStart start;
    if (!StartElement(element, space, reuse, start))
      return ObjectHandle();
    // FinishElement takes this by reference and may replace it, so the children are queued with
    // childSpace, not with space.
    ObjectHandle childSpace = space;
    const ObjectHandle result = FinishElement(element, start, childSpace);
    if (!childSpace.IsValid())
      GF_ERROR("Glimmerfen::Factory::CreateObjectSingleStep", "Invalid space in single step load.");
    Object* object = start.object;
    const std::vector<HashString> existing = ExistingChildNames(object);
    LoadRecord& load = m_loads.back();
    // The queue is taken from its back, so the last child is built first, with its whole subtree,
    // before the sibling ahead of it.
    for (unsigned i = 0; i < element->GetChildCount(); ++i)
    {
      XMLNode* childElement = element->GetChild(i);
      if (!MayHoldChild("Glimmerfen::Factory::CreateObjectSingleStep", start.type, childElement))
      {
        load.total -= childElement->CountNodes();  // never queued, so never counted as created
        continue;
      }
      Object* reusable = FindReusable(object, childElement, existing);
      load.work.push_back(PendingElement{childElement, childSpace, reusable ? reusable->GetHandle() : ObjectHandle(), result});
    }
    NameAndEnter(object, start.type);
    return result;
  }
}
