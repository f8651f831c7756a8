#pragma once
// Generates MetaFunctions from C++ functions given as template arguments:
//
//   MetaFunction get = Meta::BindMethod<&Space::GetName>("GetName");      // a method
//   MetaFunction comp = Meta::BindMethod<&ComponentGetter<Light>>("ComponentGetter");
//                                         // a free function whose first parameter is the instance
//   MetaFunction ease = Meta::BindStatic<&InterpolationSystem::FEaseIn>("FEaseIn");
//
// Arguments are read by parameter type: basic numbers (and enumerations, as their underlying
// number) with VariantRef::NumberConvert, text
// pointers from "cstr" or anything converting to "char", object pointers and non-const
// references with VariantRef::GetPointer (the call is refused when there is no instance), other
// class types with VariantRef::GetValue. Results: a value (or a reference to a type with a
// copier) becomes an owning copy; a pointer, or a reference to a type without a copier, becomes
// a borrowing Variant. Return objects by pointer.
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Meta/MetaData.h"
#include "Meta/MetaFunction.h"
#include "Meta/Variant.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  namespace Meta
  {
    namespace Detail
    {
      template <typename... A>
      struct TypeList
      {
      };

      template <typename L>
      struct ListSplit
      {
        using Head = void;
        using Tail = TypeList<>;
      };
      template <typename First, typename... A>
      struct ListSplit<TypeList<First, A...>>
      {
        using Head = First;
        using Tail = TypeList<A...>;
      };

      template <typename F>
      struct FnTraits;

      template <typename R, typename C, typename... A>
      struct FnTraits<R (C::*)(A...)>
      {
        using Return = R;
        using Class = C;
        using Args = TypeList<A...>;
        static constexpr bool kIsMember = true;
      };
      template <typename R, typename C, typename... A>
      struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)>
      {
      };
      template <typename R, typename C, typename... A>
      struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)>
      {
      };
      template <typename R, typename C, typename... A>
      struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)>
      {
      };
      template <typename R, typename... A>
      struct FnTraits<R (*)(A...)>
      {
        using Return = R;
        using Class = void;
        using Args = TypeList<A...>;
        static constexpr bool kIsMember = false;
      };
      template <typename R, typename... A>
      struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)>
      {
      };

      template <typename P>
      constexpr bool kIsText = std::is_pointer_v<std::remove_cvref_t<P>> &&
                               std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>, char>;

      // The reflected type a parameter or result stands for: the pointee for object pointers,
      // "cstr" for text pointers, "void" for no result.
      template <typename P>
      MetaData* MetaOf()
      {
        using D = std::remove_cvref_t<P>;
        if constexpr (std::is_enum_v<D>)
          return MetaType<std::underlying_type_t<D>>::Get();
        else if constexpr (std::is_void_v<D> || kIsText<D> || !std::is_pointer_v<D>)
          return MetaType<D>::Get();
        else
          return MetaType<std::remove_cv_t<std::remove_pointer_t<D>>>::Get();
      }

      void ReportArgumentCount(int count, int expected);
      void ReportNoInstance();
      void ReportBadArgument(int index, const MetaData* expected, const MetaData* given);
      void ReportUnregisteredResult();
      // The text of a "cstr" value, or of a value converting to "char"; null when neither.
      const char* ReadText(const VariantRef& arg);

      template <typename P, typename = void>
      struct ArgHolder;

      template <typename P>
      struct ArgHolder<P, std::enable_if_t<std::is_arithmetic_v<std::remove_cvref_t<P>>>>
      {
        using D = std::remove_cvref_t<P>;
        D m_value{};
        bool Load(const VariantRef& arg, int)
        {
          m_value = arg.NumberConvert<D>();
          return true;
        }
        D Get() const { return m_value; }
      };

      // Enumerations cross as their underlying number.
      template <typename P>
      struct ArgHolder<P, std::enable_if_t<std::is_enum_v<std::remove_cvref_t<P>>>>
      {
        using D = std::remove_cvref_t<P>;
        D m_value{};
        bool Load(const VariantRef& arg, int)
        {
          m_value = static_cast<D>(arg.NumberConvert<std::underlying_type_t<D>>());
          return true;
        }
        D Get() const { return m_value; }
      };

      template <typename P>
      struct ArgHolder<P, std::enable_if_t<kIsText<P>>>
      {
        const char* m_text = nullptr;
        bool Load(const VariantRef& arg, int index)
        {
          m_text = ReadText(arg);
          if (!m_text)
            ReportBadArgument(index, MetaType<const char*>::Get(), arg.GetMeta());
          return m_text != nullptr;
        }
        P Get() const { return const_cast<P>(m_text); }
      };

      template <typename P>
      struct ArgHolder<P, std::enable_if_t<std::is_pointer_v<std::remove_cvref_t<P>> && !kIsText<P>>>
      {
        using U = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
        U* m_pointer = nullptr;
        bool Load(const VariantRef& arg, int index)
        {
          m_pointer = arg.GetPointer<U>();
          if (!m_pointer)
            ReportBadArgument(index, MetaType<U>::Get(), arg.GetMeta());
          return m_pointer != nullptr;
        }
        U* Get() const { return m_pointer; }
      };

      // A non-const reference changes the caller's value in place.
      template <typename P>
      struct ArgHolder<P, std::enable_if_t<std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                                           std::is_class_v<std::remove_cvref_t<P>>>>
      {
        using U = std::remove_reference_t<P>;
        U* m_pointer = nullptr;
        bool Load(const VariantRef& arg, int index)
        {
          m_pointer = arg.GetPointer<U>();
          if (!m_pointer)
            ReportBadArgument(index, MetaType<U>::Get(), arg.GetMeta());
          return m_pointer != nullptr;
        }
        U& Get() const { return *m_pointer; }
      };

      template <typename P>
      struct ArgHolder<P, std::enable_if_t<std::is_class_v<std::remove_cvref_t<P>> &&
                                           !(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)>>
      {
        using D = std::remove_cvref_t<P>;
        D m_value{};
        bool Load(const VariantRef& arg, int)
        {
          m_value = arg.GetValue<D>();
          return true;
        }
        const D& Get() const { return m_value; }
      };

      template <typename R, typename Call>
      void PackResult(Variant& out, Call&& call)
      {
        using D = std::remove_cvref_t<R>;
        if constexpr (std::is_void_v<R>)
        {
          call();
        }
        else if constexpr (std::is_enum_v<D>)
        {
          const auto number = static_cast<std::underlying_type_t<D>>(call());
          MetaData* meta = MetaOf<D>();
          if (!meta)
            return ReportUnregisteredResult();
          if (void* copy = meta->NewCopy(&number))
            out = Variant(copy, meta, true);
        }
        else if constexpr (std::is_pointer_v<D> && !kIsText<D>)
        {
          D pointer = call();
          out = Variant(const_cast<std::remove_cv_t<std::remove_pointer_t<D>>*>(pointer), MetaOf<D>(), false);
        }
        else
        {
          decltype(auto) value = call();
          MetaData* meta = MetaOf<D>();
          if (!meta)
          {
            ReportUnregisteredResult();
            return;
          }
          if constexpr (std::is_lvalue_reference_v<R>)
          {
            if (!meta->HasCopier())
            {
              out = Variant(const_cast<D*>(&value), meta, false);
              return;
            }
          }
          if constexpr (kIsText<D>)
          {
            const char* text = value;
            if (void* copy = meta->NewCopy(&text))
              out = Variant(copy, meta, true);
          }
          else if (void* copy = meta->NewCopy(&value))
          {
            out = Variant(copy, meta, true);
          }
        }
      }

      enum class CallStyle
      {
        Method,            // a member function called on the instance
        InstanceFunction,  // a free function whose first parameter is the instance
        Static,            // a function that ignores the instance
      };

      // Owner is the type the function is registered on: the context instance is an Owner, seen
      // as the method's class (a base of Owner, maybe not at the same address) before the call.
      template <auto F, CallStyle Style, typename Owner>
      struct Binding
      {
        using Traits = FnTraits<decltype(F)>;
        using Return = typename Traits::Return;

        template <typename Self, typename... A, std::size_t... I>
        static void CallWith(Variant& out, [[maybe_unused]] Self* self, [[maybe_unused]] const VariantRef* args,
                             TypeList<A...>, std::index_sequence<I...>)
        {
          std::tuple<ArgHolder<A>...> holders;
          if (!(std::get<I>(holders).Load(args[I], static_cast<int>(I)) && ...))
            return;
          PackResult<Return>(out, [&]() -> decltype(auto) {
            if constexpr (Style == CallStyle::Method)
              return (self->*F)(std::get<I>(holders).Get()...);
            else if constexpr (Style == CallStyle::InstanceFunction)
              return F(self, std::get<I>(holders).Get()...);
            else
              return F(std::get<I>(holders).Get()...);
          });
        }

        using CallArgs = std::conditional_t<Style == CallStyle::InstanceFunction,
                                            typename ListSplit<typename Traits::Args>::Tail, typename Traits::Args>;
        using Self = std::conditional_t<Style == CallStyle::Method, typename Traits::Class,
                                        std::remove_pointer_t<typename ListSplit<typename Traits::Args>::Head>>;
        static_assert(Style == CallStyle::Static || std::is_convertible_v<Owner*, Self*>,
                      "the function's instance type must be the registered type or one of its bases");

        template <typename... A>
        static constexpr int CountOf(TypeList<A...>)
        {
          return static_cast<int>(sizeof...(A));
        }
        static constexpr int kArgCount = CountOf(CallArgs{});

        template <typename... A>
        static void FillArgs(MetaData** out, TypeList<A...>)
        {
          int i = 0;
          ((out[i++] = MetaOf<A>()), ...);
        }

        static Variant& Call(Variant& out, void* context, const VariantRef* args, int count)
        {
          if (count < kArgCount)
          {
            ReportArgumentCount(count, kArgCount);
            return out;
          }
          if constexpr (Style == CallStyle::Static)
          {
            CallWith(out, static_cast<void*>(nullptr), args, CallArgs{}, std::make_index_sequence<kArgCount>{});
          }
          else
          {
            if (!context)
            {
              ReportNoInstance();
              return out;
            }
            CallWith(out, static_cast<Self*>(static_cast<Owner*>(context)), args, CallArgs{},
                     std::make_index_sequence<kArgCount>{});
          }
          return out;
        }

        static MetaFunction Make(const char* name)
        {
          static MetaData* s_args[kArgCount > 0 ? kArgCount : 1];
          // Refilled on every registration: a fresh RegisterMetaTypes makes fresh descriptors.
          FillArgs(s_args, CallArgs{});
          MetaFunction function;
          function.m_name = name;
          function.m_signature.m_return = MetaOf<Return>();
          function.m_signature.m_args = kArgCount > 0 ? s_args : nullptr;
          function.m_signature.m_argCount = kArgCount;
          function.m_wrapper = &Call;
          return function;
        }
      };
    }

    namespace Detail
    {
      template <auto F>
      using InstanceOf = std::conditional_t<FnTraits<decltype(F)>::kIsMember, typename FnTraits<decltype(F)>::Class,
                                            std::remove_pointer_t<typename ListSplit<typename FnTraits<decltype(F)>::Args>::Head>>;
    }

    // A method, or a free function taking the instance (a pointer) as its first parameter, called
    // on instances of Owner (by default the function's own instance type).
    template <auto F, typename Owner = Detail::InstanceOf<F>>
    MetaFunction BindMethod(const char* name)
    {
      using Traits = Detail::FnTraits<decltype(F)>;
      constexpr auto style = Traits::kIsMember ? Detail::CallStyle::Method : Detail::CallStyle::InstanceFunction;
      return Detail::Binding<F, style, Owner>::Make(name);
    }

    // A static or free function; the call's instance is ignored.
    template <auto F>
    MetaFunction BindStatic(const char* name)
    {
      static_assert(!Detail::FnTraits<decltype(F)>::kIsMember, "BindStatic takes a static or free function");
      return Detail::Binding<F, Detail::CallStyle::Static, void>::Make(name);
    }
  }
}
