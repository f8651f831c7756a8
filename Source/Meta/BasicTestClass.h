#pragma once
// A small reflected class the engine itself never uses; it exercises members, properties and
// bound calls from documents and scripts.
namespace Glimmerfen
{
  class MetaData;

  class BasicTestClass
  {
  public:
    int GetData() const { return m_data; }
    void SetData(unsigned value) { m_data = static_cast<int>(value); }

    static void RegisterMeta(MetaData& meta);

    float m_publicFloat = 3.14159274f;
    int m_data = 0;
  };
}
