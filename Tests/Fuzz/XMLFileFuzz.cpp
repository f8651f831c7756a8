// XMLFile over any bytes: it reads the file, refuses what it cannot use with a report, and
// the tree it builds can be walked and freed.
#include <cstdint>
#include <string>
#include <vector>

#include "Support/FuzzSupport.h"
#include "Utilities/Allocator.h"
#include "Utilities/XMLFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  GfFuzz::SetUpOnce();
  const std::string path = GfFuzz::WriteInput("gf-fuzz-xmlfile", "Input.xml", data, size);
  Glimmerfen::XMLFile* document = GF_NEW(Glimmerfen::XMLFile)(path.c_str());
  if (Glimmerfen::XMLNode* root = document->GetRoot())
  {
    // Every node, every attribute and every text once, without recursion.
    std::vector<Glimmerfen::XMLNode*> pending{root};
    unsigned visited = 0;
    while (!pending.empty())
    {
      Glimmerfen::XMLNode* node = pending.back();
      pending.pop_back();
      ++visited;
      (void)node->GetName().GetCString();
      (void)node->GetValue().GetCString();
      node->ResetAttributeIterator();
      while (const Glimmerfen::XMLAttribute* attribute = node->NextAttribute())
        (void)node->FindAttribute(attribute->name);
      for (unsigned i = 0; i < node->GetChildCount(); ++i)
        pending.push_back(node->GetChild(i));
    }
    if (visited != root->CountNodes())
      __builtin_trap();
  }
  GF_DELETE(document);
  GfFuzz::ForgetReports();
  return 0;
}
