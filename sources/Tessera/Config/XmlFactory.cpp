#include <Tessera/Config/XmlFactory.h>
#include <Tessera/Nucleus/CharConv.h>
#include <Tessera/Nucleus/Exception.h>
#include <Tessera/Nucleus/FileFault.h>
#include <Tessera/Nucleus/FileSystem.h>
#include <Tessera/Nucleus/Stream.h>

#include <tinyxml.h>

#include <cstring>
#include <memory>

namespace tsr {

namespace {

struct NestingError {
  int row = 0;
  int column = 0;
};

// The parser recurses once per nesting level; a document nested deeper than
// the limit is refused before it can exhaust the stack. Returns false with
// the position of the first element beyond the limit.
bool CheckNesting(const std::string& text, unsigned limit, NestingError& error) {
  const char* p = text.c_str();
  const char* const end = p + std::strlen(p);
  unsigned depth = 0;
  int row = 1;
  const char* lineStart = p;
  auto skipTo = [&](const char* from, const char* marker) {
    const char* found = std::strstr(from, marker);
    return found ? found + std::strlen(marker) : end;
  };
  while (p < end) {
    if (*p == '\n') {
      ++row;
      lineStart = p + 1;
    }
    if (*p != '<') {
      ++p;
      continue;
    }
    const char* tag = p;
    const char next = p[1];
    if (next == '/') {
      if (depth)
        --depth;
      p = skipTo(p, ">");
    } else if (std::strncmp(p, "<!--", 4) == 0) {
      p = skipTo(p + 4, "-->");
    } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
      p = skipTo(p + 9, "]]>");
    } else if (next == '!' || next == '?') {
      p = skipTo(p, ">");
    } else {
      // An opening tag; quoted attribute values may hold '>'.
      const char* q = p + 1;
      char quote = 0;
      while (q < end && (quote || *q != '>')) {
        if (quote && *q == quote)
          quote = 0;
        else if (!quote && (*q == '"' || *q == '\''))
          quote = *q;
        ++q;
      }
      if (q >= end || q[-1] != '/') {
        if (++depth > limit) {
          error.row = row;
          error.column = static_cast<int>(tag - lineStart) + 1;
          return false;
        }
      }
      p = q < end ? q + 1 : end;
    }
    // Count the line breaks skipped inside the markup.
    for (const char* s = tag + 1; s < p && s < end; ++s) {
      if (*s == '\n') {
        ++row;
        lineStart = s + 1;
      }
    }
  }
  return true;
}

TiXmlDocument* DocumentOf(const XmlNode& node) {
  TiXmlNode* top = node.GetTiXmlElement();
  while (top->Parent())
    top = top->Parent();
  return top->ToDocument();
}

std::string Print(const XmlNode& root) {
  if (!root.IsRootNode())
    Exception::ThrowInvalidArgumentException(L"XmlFactory::SaveToStream(RootNode)");
  TiXmlPrinter printer;
  if (TiXmlDocument* document = DocumentOf(root))
    document->Accept(&printer);
  else
    root.GetTiXmlElement()->Accept(&printer);
  return printer.Str();
}

} // namespace

void XmlFactory::CreateNewRoot(const std::wstring& name, RefCounterPtr<XmlNode>& root) {
  std::unique_ptr<TiXmlDocument> document(new TiXmlDocument);
  document->LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
  TiXmlElement* element =
      static_cast<TiXmlElement*>(document->LinkEndChild(new TiXmlElement(CharConv::WToU8(name))));
  root = new XmlNode(element);
  document.release();
}

void XmlFactory::LoadFromStream(InputStream& stream, RefCounterPtr<XmlNode>& root) {
  std::string bytes;
  stream.ReadAll(bytes);
  const std::wstring name = stream.GetName();
  // A stream named by a file's path is that file.
  FileExceptionStream error(name.compare(0, 1, L"/") == 0 ? FileFault{name, false, L""} : FileFault());

  NestingError nesting;
  if (!CheckNesting(bytes, c_MaxDepth, nesting))
    error << L"Error parsing XML. Stream \"" << name << L"\" at Line " << nesting.row << L", Column "
          << nesting.column << L". Elements are nested too deeply." << ExceptionEnd;

  // The parser steps over whole UTF-8 sequences: a lead byte at the very end
  // would carry it past the terminator, so a few more zeros follow the text.
  bytes.append(8, '\0');
  std::unique_ptr<TiXmlDocument> document(new TiXmlDocument(CharConv::WToA(name)));
  document->Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document->Error())
    error << L"Error parsing XML. Stream \"" << name << L"\" at Line " << document->ErrorRow() << L", Column "
          << document->ErrorCol() << L". " << CharConv::AToW(document->ErrorDesc()) << ExceptionEnd;
  TiXmlElement* element = document->RootElement();
  if (!element)
    error << L"No root in XML stream \"" << name << L"\"." << ExceptionEnd;
  root = new XmlNode(element);
  document.release();
}

void XmlFactory::LoadFromFile(const std::wstring& path, RefCounterPtr<XmlNode>& root) {
  RefCounterPtr<InputRandomAccessStream> stream;
  FileSystem::Instance().OpenInputFileStream(path, stream);
  LoadFromStream(*stream, root);
}

void XmlFactory::SaveToStream(OutputStream& stream, const XmlNode& root) {
  stream.WriteString(Print(root));
}

void XmlFactory::SaveToFile(const std::wstring& path, const XmlNode& root) {
  const std::string text = Print(root);
  FileSystem::Instance().WriteFileAtomically(path, text.data(), text.size());
}

} // namespace tsr
