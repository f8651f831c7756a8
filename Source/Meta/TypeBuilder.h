#pragma once
// Registering a type with the reflection system. A type's RegisterMeta reads as the table of
// what it exposes; every entry names the C++ member, method or function itself, so offsets and
// signatures come from the compiler:
//
//   void Light::RegisterMeta(MetaData& meta)
//   {
//     Meta::TypeBuilder<Light>(meta)
//       .Base<Component>()                 // base type and the conversion to it
//       .Component()                       // category flags
//       .Allocator()
//       .Member<&Light::m_range>("m_range")                           // data member
//       .Property<&Light::GetColor, &Light::SetColor>("Color", "GetColor", "SetColor")
//       .ReadOnlyProperty<&Light::GetRadius>("Radius", "GetRadius")   // setter "unbound"
//       .Method<&Light::Flicker>("Flicker")                           // bound method
//       .Static<&Light::DefaultRange>("DefaultRange")                 // static function
//       .Register();                       // size and entry in the registry; always last
//     // A property of another type, added by this type's registration:
//     Meta::TypeBuilder<GameObjectComposition>(*GetMeta<GameObjectComposition>())
//       .ReadOnlyProperty<&ComponentGetter<Light>>("Light", "ComponentGetter");
//   }
//
// and the type joins the list with one line in Source/Torvane/MetaList.cpp:
//
//   MetaEntry<Light>("Light"),
//
// Getters and setters may be methods or free functions taking the instance pointer first.
// Values cross as owning copies; objects (Object, BaseEvent, systems) cross by pointer and get
// no copier. A data member that holds a pointer to an object is recorded as such.
#include <bit>
#include <cstddef>
#include <type_traits>

#include "Meta/FunctionBinding.h"
#include "Meta/MetaCreator.h"
#include "Meta/MetaData.h"
#include "Meta/PropertyHolder.h"

namespace Glimmerfen
{
  namespace Meta
  {
    namespace Detail
    {
      template <typename M>
      struct MemberTraits;
      template <typename V, typename C>
      struct MemberTraits<V C::*>
      {
        using Value = V;
        using Class = C;
      };

      void ReportMissingType(const char* function, const char* owner, const char* member);
    }

    template <typename T>
    class TypeBuilder
    {
    public:
      explicit TypeBuilder(MetaData& meta) : m_meta(meta) {}

      MetaData& GetMetaData() const { return m_meta; }

      // The base type, with the identity conversion to it.
      template <typename B>
      TypeBuilder& Base()
      {
        static_assert(std::is_base_of_v<B, T>, "Base<B>() names a base class of T");
        MetaData* base = MetaType<B>::Get();
        if (!base)
        {
          Detail::ReportMissingType("Glimmerfen::Meta::TypeBuilder::Base", m_meta.GetName(), "base type");
          return *this;
        }
        m_meta.SetBase(base);
        m_meta.AddConversion(base, [](void* instance) -> void* {
          return instance ? static_cast<B*>(static_cast<T*>(instance)) : nullptr;
        });
        return *this;
      }

      // A conversion of instances to another type (a handle to its object, a name to its text).
      template <typename Target, Target* (*Convert)(T*)>
      TypeBuilder& Conversion()
      {
        MetaData* target = MetaType<Target>::Get();
        if (target)
          m_meta.AddConversion(target, [](void* instance) -> void* {
            return const_cast<std::remove_const_t<Target>*>(Convert(static_cast<T*>(instance)));
          });
        return *this;
      }

      TypeBuilder& Kind(MetaKind kind)
      {
        m_meta.SetKind(kind);
        return *this;
      }
      TypeBuilder& Component()
      {
        m_meta.SetIsComponent(true);
        return *this;
      }
      TypeBuilder& SubSystem()
      {
        m_meta.SetIsSubSystem(true);
        return *this;
      }
      TypeBuilder& Space()
      {
        m_meta.SetIsSpace(true);
        return *this;
      }
      TypeBuilder& GameObjectComposition()
      {
        m_meta.SetIsGameObjectComposition(true);
        return *this;
      }
      template <typename Target>
      TypeBuilder& HandleTarget()
      {
        m_meta.SetHandleTarget(MetaType<Target>::Get());
        return *this;
      }

      template <typename Impl = StandardAllocator<T>>
      TypeBuilder& Allocator()
      {
        MetaCreator::AddAllocator<T, Impl>(m_meta);
        return *this;
      }
      template <typename Impl = StandardCopier<T>>
      TypeBuilder& Copier()
      {
        MetaCreator::AddCopier<T, Impl>(m_meta);
        return *this;
      }
      template <typename Impl = StandardNumberConverter<T>>
      TypeBuilder& NumberConverter()
      {
        MetaCreator::AddNumberConverter<T, Impl>(m_meta);
        return *this;
      }
      template <typename Impl = StandardStringConverter<T>>
      TypeBuilder& StringConverter()
      {
        MetaCreator::AddStringConverter<T, Impl>(m_meta);
        return *this;
      }
      template <typename Impl = StandardPyObjectConverter<T>>
      TypeBuilder& PyObjectConverter()
      {
        MetaCreator::AddPyObjectConverter<T, Impl>(m_meta);
        return *this;
      }
      template <typename Impl>
      TypeBuilder& HandleConverter()
      {
        MetaCreator::AddHandleConverter<Impl>(m_meta);
        return *this;
      }

      // A data member, read and written at its offset. A member of a base class may be named
      // (&Object::m_name on a component type); the offset is taken within T.
      template <auto M>
      TypeBuilder& Member(const char* name)
      {
        using Traits = Detail::MemberTraits<decltype(M)>;
        using V = typename Traits::Value;
        static_assert(std::is_base_of_v<typename Traits::Class, T>, "Member<&C::m>() names a member of T or of a base");
        constexpr bool isPointer = std::is_pointer_v<V> && !Detail::kIsText<V>;
        V T::*member = M;
        static_assert(sizeof(member) == sizeof(std::ptrdiff_t), "data member pointers are offsets on this ABI");
        const auto offset = std::bit_cast<std::ptrdiff_t>(member);
        MetaData* type = Detail::MetaOf<V>();
        if (!type)
          Detail::ReportMissingType("Glimmerfen::Meta::TypeBuilder::Member", m_meta.GetName(), name);
        MetaCreator::AddPropertyHolder(m_meta)->AddMember(name, type, static_cast<int>(sizeof(V)),
                                                          static_cast<int>(offset), isPointer);
        return *this;
      }

      // A property with a getter and a setter (methods, or free functions taking T* first).
      template <auto Getter, auto Setter>
      TypeBuilder& Property(const char* name, const char* getterName, const char* setterName)
      {
        AddProperty<Getter>(name, getterName, BindMethod<Setter, T>(setterName));
        return *this;
      }
      // A property scripts can read but not assign: its setter is "unbound".
      template <auto Getter>
      TypeBuilder& ReadOnlyProperty(const char* name, const char* getterName)
      {
        AddProperty<Getter>(name, getterName, MetaFunction::Unbound());
        return *this;
      }

      // A method, or a free function taking T* first, called on the instance.
      template <auto F>
      TypeBuilder& Method(const char* name)
      {
        return Function(name, BindMethod<F, T>(name));
      }
      // A static or free function; calls ignore the instance.
      template <auto F>
      TypeBuilder& Static(const char* name)
      {
        return Function(name, BindStatic<F>(name));
      }
      // A prepared MetaFunction (script callables, functions with a context instance).
      TypeBuilder& Function(const char* name, const MetaFunction& function)
      {
        MetaCreator::AddPropertyHolder(m_meta)->AddFunction(name, MetaType<MetaFunction>::Get(), function);
        return *this;
      }

      // Ends the registration with the size of T.
      void Register() { m_meta.Register(static_cast<int>(SizeOf())); }

    private:
      static constexpr std::size_t SizeOf()
      {
        if constexpr (std::is_void_v<T>)
          return 0;
        else
          return sizeof(T);
      }

      template <auto Getter>
      void AddProperty(const char* name, const char* getterName, const MetaFunction& setter)
      {
        using R = typename Detail::FnTraits<decltype(Getter)>::Return;
        MetaData* type = Detail::MetaOf<R>();
        if (!type)
          Detail::ReportMissingType("Glimmerfen::Meta::TypeBuilder::Property", m_meta.GetName(), name);
        MetaCreator::AddPropertyHolder(m_meta)->AddProperty(
            name, type, static_cast<int>(sizeof(std::remove_cvref_t<R>)), BindMethod<Getter, T>(getterName), setter);
      }

      MetaData& m_meta;
    };
  }
}
