/*
 * Holds the parts of a bound function call that need no template: bounds-checked signature lookup,
 * the empty function, error reports and the reading of text arguments. The report functions return
 * nothing, so stopping the call is left to their caller. Text is read through the descriptor
 * carried by the argument, which decides how its data pointer is interpreted.
 */
#include "Meta/MetaFunction.h"

#include "Meta/MetaCreator.h"
#include "Meta/TypeBuilder.h"
#include "Meta/Variant.h"
#include "Utilities/ErrorReport.h"

namespace Glimmerfen
{
  MetaData* FunctionSignature::ArgType(int index) const
  {
    // With two arguments, indices 0 and 1 pass while -1 and 2 are reported, so m_args is never
    // read outside its entries.
    if (index < 0 || index >= m_argCount)
    {
      GF_ERROR("Glimmerfen::FunctionSignature::ArgType", "Index out of bounds with index of %d.", index);
      return nullptr;
    }
    return m_args[index];
  }

  MetaFunction MetaFunction::Unbound()
  {
    // The member defaults already leave the wrapper null and the argument count 0, so Invoke only
    // clears its result and ArgType rejects every index.
    MetaFunction function;
    function.m_name = "unbound";
    return function;
  }

  // Functions made for script callables are owned by the Variants that carry them, so the type
  // needs an allocator as well as its copier.
  void MetaFunction::RegisterMeta(MetaData& meta)
  {
    Meta::TypeBuilder<MetaFunction>(meta).Allocator().Copier().Register();
  }

  namespace Meta
  {
    namespace Detail
    {
      void ReportArgumentCount(int count, int expected)
      {
        GF_ERROR("Glimmerfen::MetaFunction::Invoke", "Called with %d argument(s); the bound function takes %d.", count,
                 expected);
      }

      void ReportNoInstance()
      {
        GF_ERROR("Glimmerfen::MetaFunction::Invoke", "A bound method was called without an instance.");
      }

      void ReportBadArgument(int index, const MetaData* expected, const MetaData* given)
      {
        GF_ERROR("Glimmerfen::MetaFunction::Invoke", "Argument %d is not a {%s} instance (it is {%s}); the call is skipped.",
                 index, expected ? expected->GetName() : "(unregistered)", given ? given->GetName() : "(none)");
      }

      void ReportUnregisteredResult()
      {
        GF_ERROR("Glimmerfen::MetaFunction::Invoke", "The result type of a bound function is not registered.");
      }

      const char* ReadText(const VariantRef& arg)
      {
        MetaData* meta = arg.GetMeta();
        if (!arg.GetData() || !meta)
          return nullptr;
        // The data here is the address of a pointer, hence the extra dereference; a null pointer
        // stored there comes back as null, not as empty text.
        if (meta == MetaType<const char*>::Get())
          return *static_cast<const char* const*>(arg.GetData());
        // Other types count as text when they convert to char. Asking beforehand keeps two null
        // results apart: a text type without characters gives "", a type without the conversion
        // gives null.
        MetaData* charType = MetaType<char>::Get();
        // A null HashString has no characters; it reads as the empty text.
        const bool isText = meta->HasConversion(charType);
        const char* text = static_cast<const char*>(meta->ConvertInstanceTo(arg.GetData(), charType));
        return text || !isText ? text : "";
      }

      void ReportMissingType(const char* function, const char* owner, const char* member)
      {
        GF_WARNING(function, "The type of {%s::%s} is not registered.", owner, member);
      }
    }
  }
}
