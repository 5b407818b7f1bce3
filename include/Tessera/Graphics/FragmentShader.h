#pragma once

#include <Tessera/Nucleus/RefCounter.h>

#include <string>

namespace tsr {

// What a renderer attaches to a shader after compiling it.
class CompiledShaderData : public RefCounter {
public:
  ~CompiledShaderData() override = default;
};

// A pixel shader in a DirectX and an OpenGL dialect.
class FragmentShader : public RefCounter {
public:
  FragmentShader(const std::string& dxSource, const std::string& glSource)
      : m_dxSource(dxSource), m_glSource(glSource) {}
  ~FragmentShader() override = default;

  const std::string& GetDXSourceCode() const { return m_dxSource; }
  const std::string& GetGLSourceCode() const { return m_glSource; }
  void SetCompiledData(CompiledShaderData& data) { m_compiledData = &data; }
  RefCounterPtr<CompiledShaderData> GetCompiledData() const { return m_compiledData; }

private:
  std::string m_dxSource;
  std::string m_glSource;
  RefCounterPtr<CompiledShaderData> m_compiledData;
};

} // namespace tsr
