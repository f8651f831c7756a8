#pragma once
// Document attributes of a script component: each is parsed as the Python type of the
// instance's existing attribute of that name (the class default), so that a document can only
// change a value's content, not its kind.

namespace Glimmerfen
{
  class MetaData;
  class Object;
  class XMLNode;

  namespace Python
  {
    void WriteScriptAttributes(XMLNode* element, Object* object, MetaData* type);
  }
}
