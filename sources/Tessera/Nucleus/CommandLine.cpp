/*
 * Hands the program's arguments to options and parameters, which enlist with the parser when
 * constructed and leave it when destroyed, so the parser must outlive them. Each argument goes to
 * the options first, then to the parameters, and the first taker ends the search. A taker accepts
 * one argument until it is cleared, so parameters fill up in the order of their construction.
 */
#include <Tessera/Nucleus/CommandLine.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tsr {

const char* const CommandLineOption::m_PrefixChars = "/-";
const char* const CommandLineOption::m_SeparatorChars = "=:";

namespace {
std::string LowerBytes(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

template <class T> void RemoveFirst(std::list<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end())
    list.erase(it);
}
} // namespace

void CommandLineParser::ParseCommandLine(int argc, const char* const* argv) {
  // Starts at 1, as argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i] ? argv[i] : "";
    bool taken = false;
    for (CommandLineOption* option : m_options)
      if ((taken = option->ParseCommandLineArgument(argument)))
        break;
    if (taken)
      continue;
    for (CommandLineParameter* parameter : m_parameters)
      if (parameter->ParseCommandLineArgument(argument))
        break;
  }
}

// Forgets the values but keeps the registrations, so that another command line can be parsed.
void CommandLineParser::Clear() {
  for (CommandLineOption* option : m_options)
    option->Clear();
  for (CommandLineParameter* parameter : m_parameters)
    parameter->Clear();
}

CommandLineOption::CommandLineOption(CommandLineParser& parser, const std::string& id, bool canHaveValue)
    : m_parser(parser), m_id(id), m_canHaveValue(canHaveValue) {
  m_parser.m_options.push_back(this);
}

CommandLineOption::~CommandLineOption() {
  RemoveFirst(m_parser.m_options, this);
}

void CommandLineOption::Clear() {
  m_specified = false;
  m_value.clear();
}

bool CommandLineOption::ParseCommandLineArgument(const std::string& argument) {
  if (m_specified || argument.empty() || !std::strchr(m_PrefixChars, argument[0]))
    return false;
  std::string name;
  std::string value;
  if (m_canHaveValue) {
    // The first separator counts: -out=a:b gives the name out and the value a:b. Without a
    // separator the option declines, and the argument may end up in a parameter.
    const auto separator = argument.find_first_of(m_SeparatorChars, 1);
    if (separator == std::string::npos)
      return false;
    name = argument.substr(1, separator - 1);
    value = argument.substr(separator + 1);
  } else {
    // The whole rest must be the name, so -v=1 does not match an option v.
    name = argument.substr(1);
  }
  if (LowerBytes(name) != LowerBytes(m_id))
    return false;
  m_specified = true;
  m_value = value;
  return true;
}

CommandLineParameter::CommandLineParameter(CommandLineParser& parser) : m_parser(parser) {
  m_parser.m_parameters.push_back(this);
}

CommandLineParameter::~CommandLineParameter() {
  RemoveFirst(m_parser.m_parameters, this);
}

void CommandLineParameter::Clear() {
  m_specified = false;
  m_value.clear();
}

// Takes whatever the options declined, including an empty argument or an unknown option.
bool CommandLineParameter::ParseCommandLineArgument(const std::string& argument) {
  if (m_specified)
    return false;
  m_value = argument;
  m_specified = true;
  return true;
}

} // namespace tsr
