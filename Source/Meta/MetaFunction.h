#pragma once
// MetaFunction: a bound function reached by name (a method, a static function, or a function of
// the scripts) with the signature that callers check their arguments against.
#include <utility>

#include "Meta/Variant.h"

namespace Glimmerfen
{
  class MetaData;
  class Variant;
  class VariantRef;

  // The generated call body: reads `count` arguments, calls the function on the context instance
  // (ignored by static functions) and leaves the result in `out`. A generated wrapper given fewer
  // arguments than its function takes reports and leaves `out` empty.
  using MetaFunctionWrapper = Variant& (*)(Variant& out, void* context, const VariantRef* args, int count);

  struct FunctionSignature
  {
    MetaData* m_return = nullptr;  // "void" when the function returns nothing
    MetaData** m_args = nullptr;   // m_argCount entries; one array per bound function
    int m_argCount = 0;

    // The argument type at the index; reports and yields null when the index is out of range.
    MetaData* ArgType(int index) const;
  };

  struct MetaFunction
  {
    const char* m_name = "unbound";
    FunctionSignature m_signature;
    MetaFunctionWrapper m_wrapper = nullptr;  // null for "unbound": calling it does nothing
    int m_size = 4;
    void* m_context = nullptr;  // the instance used when a call passes none

    bool IsBound() const { return m_wrapper != nullptr; }
    // Calls the wrapper (with m_context when instance is null) and moves its result into out;
    // out stays empty without a wrapper.
    void Invoke(Variant& out, void* instance, const VariantRef* args, int count) const;

    // The setter of a read-only property: named "unbound", no wrapper, no signature types.
    static MetaFunction Unbound();

    static void RegisterMeta(MetaData& meta);
  };

  inline void MetaFunction::Invoke(Variant& out, void* instance, const VariantRef* args, int count) const
  {
    if (!instance)
      instance = m_context;
    if (!m_wrapper)
    {
      out.Clear();
      return;
    }
    // An empty out holds nothing an argument could borrow, so the result may go straight into it.
    if (out.IsEmpty() && !out.IsOwner())
    {
      m_wrapper(out, instance, args, count);
      return;
    }
    Variant result;
    m_wrapper(result, instance, args, count);
    out = std::move(result);
  }
}
