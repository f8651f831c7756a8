// The serializer's document and reader over any text in memory: a failed load is reported and
// the reader then moves nowhere; a loaded one can be walked and read in every type.
#include <cstdint>
#include <string>

#include "Meta/SerializerDocument.h"
#include "Meta/SerializerReader.h"
#include "Support/FuzzSupport.h"
#include "Utilities/Allocator.h"
#include "Utilities/HashString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  GfFuzz::SetUpOnce();
  // The document takes a C string: the text up to the first NUL.
  const std::string text(reinterpret_cast<const char*>(data), size);
  Glimmerfen::SerializerBase serializer;
  Glimmerfen::XmlDocument* document = serializer.AllocateDocument(text.c_str(), true);
  Glimmerfen::DocumentReader* reader = document->AllocateReader();
  // A bounded walk: into first children, on to siblings, back up, reading each element.
  for (int step = 0; step < 256; ++step)
  {
    int integer = 0;
    float real = 0.0f;
    char small = 0;
    bool flag = false;
    Glimmerfen::HashString name;
    reader->ReadInt(&integer);
    reader->ReadFloat(&real);
    reader->ReadChar(&small);
    reader->ReadBool(&flag);
    reader->ReadHashString(&name);
    if (reader->GoToFirstChild() || reader->GoToNextSibling())
      continue;
    if (!reader->GoToParent() || !reader->GoToNextSibling())
      break;
  }
  GF_DELETE(reader);
  GF_DELETE(document);

  // The same text from a file.
  const std::string path = GfFuzz::WriteInput("gf-fuzz-xmldocument", "Input.xml", data, size);
  document = serializer.AllocateDocument(path.c_str(), false);
  reader = document->AllocateReader();
  reader->GoToFirstChild();
  GF_DELETE(reader);
  GF_DELETE(document);
  GfFuzz::ForgetReports();
  return 0;
}
