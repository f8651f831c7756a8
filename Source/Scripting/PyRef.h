#pragma once
// An owned reference to a Python object: released when it goes out of scope, so that no early
// return of a binding leaks what it fetched.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace Glimmerfen
{
  namespace Python
  {
    class PyRef
    {
    public:
      PyRef() = default;
      // Takes over a new reference (or null).
      explicit PyRef(PyObject* owned) : m_object(owned) {}
      // Adds a reference of its own to a borrowed object.
      static PyRef Borrow(PyObject* borrowed)
      {
        Py_XINCREF(borrowed);
        return PyRef(borrowed);
      }
      ~PyRef() { Py_XDECREF(m_object); }

      PyRef(const PyRef& other) : m_object(other.m_object) { Py_XINCREF(m_object); }
      PyRef(PyRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
      PyRef& operator=(PyRef other) noexcept
      {
        PyObject* old = m_object;
        m_object = other.m_object;
        other.m_object = old;
        return *this;
      }

      PyObject* Get() const { return m_object; }
      // Hands the reference to the caller.
      PyObject* Release()
      {
        PyObject* object = m_object;
        m_object = nullptr;
        return object;
      }
      explicit operator bool() const { return m_object != nullptr; }

    private:
      PyObject* m_object = nullptr;
    };
  }
}
