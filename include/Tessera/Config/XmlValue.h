#pragma once

#include <Tessera/Graphics/Color.h>
#include <Tessera/Graphics/Point.h>
#include <Tessera/Graphics/Rect.h>
#include <Tessera/Nucleus/Guid.h>

#include <string>

namespace tsr {

// Text forms of values in XML documents and settings. FromXml returns
// whether the text converted; the value is left alone when it did not.
std::wstring ToXml(bool value);
std::wstring ToXml(int value);
std::wstring ToXml(long long value);
std::wstring ToXml(float value);
std::wstring ToXml(double value);
// Eight lower-case hex digits, RRGGBBAA.
std::wstring ToXml(const Color& value);
std::wstring ToXml(const Guid& value);
std::wstring ToXml(const std::wstring& value);
// "x, y"
std::wstring ToXml(const PointT<int>& value);
std::wstring ToXml(const PointT<float>& value);
// "left, right, top, bottom"
std::wstring ToXml(const RectT<int>& value);
std::wstring ToXml(const RectT<float>& value);

// True for "true", "True" and "1", false for anything else; never fails.
bool FromXml(const std::wstring& text, bool& value);
bool FromXml(const std::wstring& text, int& value);
bool FromXml(const std::wstring& text, long long& value);
bool FromXml(const std::wstring& text, float& value);
bool FromXml(const std::wstring& text, double& value);
// RRGGBB (opaque) or RRGGBBAA.
bool FromXml(const std::wstring& text, Color& value);
bool FromXml(const std::wstring& text, Guid& value);
bool FromXml(const std::wstring& text, std::wstring& value);
bool FromXml(const std::wstring& text, PointT<int>& value);
bool FromXml(const std::wstring& text, PointT<float>& value);
bool FromXml(const std::wstring& text, RectT<int>& value);
bool FromXml(const std::wstring& text, RectT<float>& value);

} // namespace tsr
