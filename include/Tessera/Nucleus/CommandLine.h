/*
 * Turns argc and argv into results that callers read back from option and parameter objects. Each
 * of these is constructed with a parser, whose lists hold plain pointers to such objects, and
 * takes one argument at a time through ParseCommandLineArgument. After ParseCommandLine,
 * IsSpecified and GetValue give the outcome.
 */
#pragma once

#include <list>
#include <string>

namespace tsr {

class CommandLineOption;
class CommandLineParameter;

// Matches process arguments against the options and parameters registered
// with it; it owns none of them.
class CommandLineParser {
public:
  CommandLineParser() = default;
  // A copy would list objects whose m_parser still refers to the first parser.
  CommandLineParser(const CommandLineParser&) = delete;
  CommandLineParser& operator=(const CommandLineParser&) = delete;

  void ParseCommandLine(int argc, const char* const* argv);
  void Clear();

private:
  friend class CommandLineOption;
  friend class CommandLineParameter;
  std::list<CommandLineOption*> m_options;
  std::list<CommandLineParameter*> m_parameters;
};

// "/name", "-name", with a value after "=" or ":" when it can have one.
class CommandLineOption {
public:
  CommandLineOption(CommandLineParser& parser, const std::string& id, bool canHaveValue);
  ~CommandLineOption();
  // The parser knows an option by its address, which a copy would not share.
  CommandLineOption(const CommandLineOption&) = delete;
  CommandLineOption& operator=(const CommandLineOption&) = delete;

  std::string GetId() const { return m_id; }
  bool CanHaveValue() const { return m_canHaveValue; }
  bool IsSpecified() const { return m_specified; }
  explicit operator bool() const { return m_specified; }
  const std::string& GetValue() const { return m_value; }
  void Clear();
  bool ParseCommandLineArgument(const std::string& argument);

  static const char* const m_PrefixChars;
  static const char* const m_SeparatorChars;

private:
  CommandLineParser& m_parser;
  std::string m_id;
  bool m_canHaveValue;
  // Kept apart from m_value so that an option given without a value still counts as specified.
  bool m_specified = false;
  std::string m_value;
};

// Takes an argument by position in the parse rather than by name, as it has no id to compare.
class CommandLineParameter {
public:
  explicit CommandLineParameter(CommandLineParser& parser);
  ~CommandLineParameter();
  CommandLineParameter(const CommandLineParameter&) = delete;
  CommandLineParameter& operator=(const CommandLineParameter&) = delete;

  bool IsSpecified() const { return m_specified; }
  explicit operator bool() const { return m_specified; }
  const std::string& GetValue() const { return m_value; }
  void Clear();
  bool ParseCommandLineArgument(const std::string& argument);

private:
  CommandLineParser& m_parser;
  bool m_specified = false;
  std::string m_value;
};

} // namespace tsr
