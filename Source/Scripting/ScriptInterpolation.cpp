/*
 * Lets a script start moving one data member of an engine object towards an end value over a given
 * time. ModuleInterpolate checks the script's arguments, finds the member through the object's
 * metadata, picks a step function by the member's type name and hands both to the installed sink.
 * A step function is then called with each slice of time: it adds to the record's elapsed time and
 * writes a blend of start and end into the member. The sink pointer is the one piece of shared
 * state, and it has to be installed before a script call can start anything.
 */
#include "Scripting/ScriptInterpolation.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Core/Object.h"
#include "Math/Vector3.h"
#include "Meta/MetaData.h"
#include "Meta/NumberCasts.h"
#include "Meta/PropertyHolder.h"
#include "Scripting/GlimmerfenModule.h"
#include "Scripting/PythonError.h"
#include "Scripting/ScriptObjectTypes.h"
#include "Scripting/ScriptValues.h"

namespace Glimmerfen
{
  namespace Python
  {
    namespace
    {
      // Null until InstallInterpolationSink is called; a later call replaces the earlier sink.
      InterpolationSink g_sink = nullptr;
      constexpr const char* kInterpolate = "Glimmerfen::Python::Interpolate";

      // True when finished; otherwise the progress in `t`.
      bool Advance(float dt, InterpolationRecord& record, double& t)
      {
        record.elapsed += dt;
        // Testing before the division keeps a zero duration away from it: with a dt of 0 or more,
        // such a record finishes on its first step. Past this point t is below 1.
        if (record.duration <= record.elapsed)
          return true;
        // With a duration of 2.0 and 0.5 elapsed, t is 0.25.
        t = static_cast<double>(record.elapsed) / static_cast<double>(record.duration);
        return false;
      }

      // An integer value by its own reflected type, widened with its sign; a float truncates.
      uint64_t IntegerBits(const MetaData* own, const void* data)
      {
        // Sign extension keeps negative values intact: -1 becomes 64 one bits, which is still -1
        // after a cast back to a narrower signed type.
        if (own == GetMeta<int>() || own == GetMeta<Meta::ReflectedLong>())
          return static_cast<uint64_t>(static_cast<int64_t>(*static_cast<const int32_t*>(data)));
        if (own == GetMeta<unsigned>())
          return *static_cast<const uint32_t*>(data);
        // Read as signed char because the sign of plain char depends on the platform.
        if (own == GetMeta<char>())
          return static_cast<uint64_t>(static_cast<int64_t>(*static_cast<const signed char*>(data)));
        if (own == GetMeta<bool>())
          return *static_cast<const bool*>(data) ? 1u : 0u;
        if (own == GetMeta<uint64_t>())
          return *static_cast<const uint64_t*>(data);
        // Other numeric types go through their converter, so 2.9 yields 2. A type without one
        // counts as 0.
        if (own->HasNumberConverter())
          return static_cast<uint64_t>(Meta::TruncateToInt64(own->ToDouble(data)));
        return 0;
      }

      // The start is a copy of the member, but the end is what the script passed, in the type it
      // has there: a Python int arrives as a 32-bit "long" even for a 64-bit member. The value is
      // read through its own type, never as a wider one.
      template <typename T>
      T Read(const Variant& value)
      {
        const void* data = value.GetData();
        const MetaData* own = value.GetMeta();
        // A missing value reads as T(), so the steps need no null check of their own for start and
        // end.
        if (!data || !own)
          return T();
        if (own == GetMeta<T>())
          return *static_cast<const T*>(data);
        // The cast keeps the low bits: a script's -1 read for an unsigned member becomes
        // 4294967295.
        if constexpr (std::is_integral_v<T>)
          return static_cast<T>(IntegerBits(own, data));
        else if (own->GetSize() >= static_cast<int>(sizeof(T)))
          return *static_cast<const T*>(data);  // a value of the same layout (a Normal3 for a Vector3)
        // A value smaller than T would be read past its end, so it gives a default T instead.
        return T();
      }

      // The cast is unchecked. It holds because StepForType chose the step from the member's own
      // type name, so a step must not be paired with another type.
      template <typename T>
      T* Target(InterpolationRecord& record)
      {
        return static_cast<T*>(record.target.GetData());
      }
    }

    bool StepUInt64(float dt, InterpolationRecord& record)
    {
      uint64_t* target = Target<uint64_t>(record);
      // With no member to write to, the record counts as finished and its elapsed time stays as it
      // was.
      if (!target)
        return true;
      double t = 0.0;
      const uint64_t start = Read<uint64_t>(record.start);
      const uint64_t end = Read<uint64_t>(record.end);
      if (Advance(dt, record, t))
      {
        *target = end;
        return true;
      }
      // The subtraction may wrap, and reading it as signed restores the direction. From 10 to 4 at
      // t 0.5: the difference is -6, half is -3, and adding that modulo 2^64 gives 7.
      const int64_t difference = static_cast<int64_t>(end - start);
      *target = start + static_cast<uint64_t>(static_cast<int64_t>(static_cast<double>(difference) * t));
      return false;
    }

    bool StepUnsigned(float dt, InterpolationRecord& record)
    {
      unsigned* target = Target<unsigned>(record);
      if (!target)
        return true;
      double t = 0.0;
      const unsigned start = Read<unsigned>(record.start);
      const unsigned end = Read<unsigned>(record.end);
      if (Advance(dt, record, t))
      {
        *target = end;
        return true;
      }
      // Both ends are widened first, so a falling value gives a negative difference instead of
      // wrapping in 32 bits: 10 to 4 gives -6.
      const int64_t difference = static_cast<int64_t>(end) - static_cast<int64_t>(start);
      *target = static_cast<unsigned>(static_cast<int64_t>(start) + static_cast<int64_t>(static_cast<double>(difference) * t));
      return false;
    }

    bool StepInt(float dt, InterpolationRecord& record)
    {
      int* target = Target<int>(record);
      if (!target)
        return true;
      double t = 0.0;
      const int start = Read<int>(record.start);
      const int end = Read<int>(record.end);
      if (Advance(dt, record, t))
      {
        *target = end;
        return true;
      }
      // Worked in double because the difference can exceed an int: from -2000000000 to 2000000000
      // it is 4000000000. The final cast drops the fraction towards zero, so -1.5 is written as
      // -1.
      const double value = static_cast<double>(start) + (static_cast<double>(end) - static_cast<double>(start)) * t;
      *target = static_cast<int>(value);
      return false;
    }

    bool StepVector3(float dt, InterpolationRecord& record)
    {
      Vector3* target = Target<Vector3>(record);
      if (!target)
        return true;
      double t = 0.0;
      const Vector3 start = Read<Vector3>(record.start);
      const Vector3 end = Read<Vector3>(record.end);
      if (Advance(dt, record, t))
      {
        *target = end;
        return true;
      }
      *target = start + (end - start) * static_cast<float>(t);
      return false;
    }

    // Names are matched exactly. A new type needs a step function and a line here with the name
    // its metadata reports.
    InterpolationStep StepForType(const char* typeName)
    {
      if (!typeName)
        return nullptr;
      if (std::strcmp(typeName, "unsigned __int64") == 0)
        return &StepUInt64;
      if (std::strcmp(typeName, "unsigned") == 0)
        return &StepUnsigned;
      if (std::strcmp(typeName, "int") == 0)
        return &StepInt;
      if (std::strcmp(typeName, "Vector3") == 0)
        return &StepVector3;
      return nullptr;
    }

    void InstallInterpolationSink(InterpolationSink sink) { g_sink = sink; }

    PyObject* ModuleInterpolate(PyObject*, PyObject* args)
    {
      return GuardedEntry<PyObject*>(nullptr, [&]() -> PyObject* {
        const Py_ssize_t count = PyTuple_GET_SIZE(args);
        if (count != 4)
        {
          GF_ERROR(kInterpolate, "Interpolate( object, member, end, duration ) takes 4 args, %d given.",
                   static_cast<int>(count));
          Py_RETURN_NONE;
        }
        PyObject* handle = PyTuple_GET_ITEM(args, 0);
        PyObject* member = PyTuple_GET_ITEM(args, 1);
        PyObject* endValue = PyTuple_GET_ITEM(args, 2);
        PyObject* durationValue = PyTuple_GET_ITEM(args, 3);
        if (!PyFloat_Check(durationValue))
          GF_ERROR(kInterpolate, "Duration should always be a float.");
        double durationNumber = PyFloat_AsDouble(durationValue);
        // -1.0 is also a valid result, so only a pending Python error marks a failed conversion.
        // The duration then becomes 0.
        if (durationNumber == -1.0 && PyErr_Occurred())
        {
          PyErr_Clear();
          durationNumber = 0.0;
        }
        const float duration = static_cast<float>(durationNumber);
        if (!PyUnicode_CheckExact(member))
        {
          GF_ERROR(kInterpolate, "Pass in the string name of the property to animate.");
          Py_RETURN_NONE;
        }
        Variant object;
        // The data check matters too: a handle can convert and still have no object behind it, and
        // the member address below is computed from that pointer.
        if (!IsHandle(handle) || !PyObjectToVariant(handle, object) || !object.GetData())
        {
          PyErr_Clear();
          GF_ERROR(kInterpolate, "Invalid object!!");
          Py_RETURN_NONE;
        }
        const HashString memberName = UnicodeToString(member);
        const Meta::MemberRecord* record = object.GetMeta()->GetMember(memberName);
        if (!record)
          Py_RETURN_NONE;
        if (record->m_memberKind == Meta::MemberProperty)
        {
          GF_ERROR(kInterpolate, "Can only interpolate data members.");
          Py_RETURN_NONE;
        }
        if (record->m_memberKind != Meta::MemberData)
        {
          GF_ERROR(kInterpolate, "Something went wrong, unknown member type");
          Py_RETURN_NONE;
        }
        // Checked before the type, so without a sink even a member of an unsupported type gets
        // this report.
        if (!g_sink)
        {
          GF_ERROR("Glimmerfen::Core::GetSuperSystem", "No sytem to return");
          Py_RETURN_NONE;
        }
        InterpolationStep step = StepForType(record->m_type ? record->m_type->GetName() : nullptr);
        if (!step)
        {
          GF_ERROR(kInterpolate, "Tried to interpolate unknown type. If intended, add to Interpolate()");
          Py_RETURN_NONE;
        }
        // This cast is valid only because the kind was checked to be MemberData above.
        const auto* data = static_cast<const Meta::DataMemberRecord*>(record);
        VariantRef target(data->GetAddress(object.GetData()), record->m_type);
        Variant end;
        if (!PyObjectToVariant(endValue, end))
        {
          PyErr_Clear();
          GF_ERROR(kInterpolate, "Tried to interpolate unknown type. If intended, add to Interpolate()");
          Py_RETURN_NONE;
        }
        // `end` is a local passed by reference, so the sink must copy what it keeps. The target
        // refers to the member inside the object, not to a copy.
        const uint64_t id = g_sink(target, end, duration, step);
        // Scripts see the low 32 bits of the id as a signed number: 4294967295 comes back as -1.
        return PyLong_FromLong(static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(id))));
      });
    }
  }
}
