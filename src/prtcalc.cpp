/*
 * Turns text from dialogs, WIN.INI and the command line into checked numbers, and works out page
 * ranges from the chapter table. Nothing is kept between calls: the dialog checks answer with a
 * message number, the command-line parsers with nullopt and a reason in `error`. A printing run
 * calls ParsePrintCommand first, then FindDocument on the open library, and ParsePrintSettings
 * last, because the settings can be checked only once the opened document has given its page
 * count.
 */
#include "src/prtcalc.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

namespace prt {
namespace {

constexpr int kMaxCopies = 32767;

// The result is a view into the caller's characters, so these must outlive it. The casts matter
// because isspace is undefined for a negative char.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A whole positive number of decimal digits only, or nothing.
std::optional<long long> Whole(std::string_view text) {
  // Twelve characters always fit a long long, so callers can test their own limits before
  // narrowing to int. Zero passes here, which is why each caller tests for 1 itself.
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character that is no digit, so "12a" is caught
  // only by comparing `end`. It also accepts a minus sign, hence the test for a negative value.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

PrinterEntry SplitPrinterEntry(std::string_view value) {
  PrinterEntry entry;
  std::string* parts[] = {&entry.device, &entry.driver, &entry.port};
  size_t part = 0;
  bool skipBlanks = false;
  for (char c : value) {
    // Only the first two commas split; a later one stays in the port. "LaserJet,HPPCL, LPT1:"
    // gives the port "LPT1:", while blanks inside a name survive because the first other character
    // ends the skipping.
    if (c == ',' && part < 2) {
      ++part;
      skipBlanks = true;
      continue;
    }
    if (skipBlanks && c == ' ') continue;
    skipBlanks = false;
    parts[part]->push_back(c);
  }
  return entry;
}

int PrinterFamily(std::string_view driver) {
  std::string name = Upper(Trim(driver));
  // The name is already in capitals here, so "hppcl.drv" becomes "HPPCL" and gives 2.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DRV") == 0) name.resize(name.size() - 4);
  if (name == "PSCRIPT") return 1;
  if (name == "HPPCL") return 2;
  return 0;
}

RangeCheck CheckPageRange(bool all, std::optional<unsigned> first, std::optional<unsigned> last, int pageCount) {
  RangeCheck check;
  if (all) {
    check.range = {1, pageCount};
    return check;
  }
  if (!first || !last) return {kInvalidPage, {}, false};
  // Widened so that a large unsigned entry is compared with the signed page count by value.
  const long long from = *first, to = *last;
  // Tested before the order of the two pages: 5 to 99 in a ten-page document asks for the last
  // field to be corrected, while 8 to 3 gives kInvalidLimit.
  if (to > pageCount) return {kInvalidPage, {}, true};
  // Pages count from 1; a first page of 0 names no page.
  if (from < 1) return {kInvalidPage, {}, false};
  if (to < from || from > pageCount) return {kInvalidLimit, {}, false};
  check.range = {static_cast<int>(from), static_cast<int>(to)};
  return check;
}

CopiesCheck CheckCopies(std::string_view text) {
  const std::optional<long long> copies = Whole(Trim(text));
  if (!copies || *copies < 1 || *copies > kMaxCopies) return {kInvalidCopies, 0};
  return {kOk, static_cast<int>(*copies)};
}

int ChapterEndPage(const std::vector<Chapter>& chapters, size_t index, int pageCount, int contentsFirst,
                   int appendixFirst) {
  if (index + 1 < chapters.size()) return chapters[index + 1].start - 1;
  const int start = chapters[index].start;
  int end = pageCount;
  // With 100 pages, a last chapter starting at 60, contents at 90 and an appendix at 80, the end
  // goes from 100 to 89 and then to 79.
  if (contentsFirst > start) {
    end = contentsFirst - 1;
    if (appendixFirst > start && appendixFirst < end - 1) end = appendixFirst - 1;
  }
  return end;
}

PageRange ChapterPrintRange(const std::vector<Chapter>& chapters, size_t index, int pageCount) {
  const int first = chapters[index].numberedStart;
  // Counts between numbered starts, unlike ChapterEndPage: numbered starts of 12 and 20 give pages
  // 12 to 19.
  const int last = index + 1 < chapters.size() ? chapters[index + 1].numberedStart - 1 : pageCount;
  return {first, last};
}

LogicalPage LetterPage(int pixelsPerInchX, int pixelsPerInchY) {
  // Whole-number arithmetic for the half inch: 300 pixels per inch give 2550 by 3300.
  return {8 * pixelsPerInchX + pixelsPerInchX / 2, 11 * pixelsPerInchY};
}

std::optional<PrintSettings> ParsePrintSettings(std::string_view text, int pageCount, std::string* error) {
  PrintSettings settings;
  bool copiesGiven = false;
  const auto fail = [&](const std::string& why) -> std::optional<PrintSettings> {
    if (error) *error = why;
    return std::nullopt;
  };
  size_t start = 0;
  // Blank text skips the loop and takes the defaults. The `<=` allows one more turn after a
  // trailing comma, so "3," is refused for its empty entry.
  while (!Trim(text).empty() && start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = Trim(text.substr(start, comma - start));
    const std::string shown(item);
    // After the last entry this lies one past the size, which ends the loop also for a copies
    // entry, whose `continue` skips the break below.
    start = comma + 1;
    if (item.empty()) return fail("an empty entry in the page settings \"" + std::string(text) + "\"");
    if (item.back() == 'x' || item.back() == 'X') {
      const std::optional<long long> copies = Whole(item.substr(0, item.size() - 1));
      if (copiesGiven) return fail("copies are given twice in \"" + std::string(text) + "\"");
      if (!copies || *copies < 1 || *copies > kMaxCopies)
        return fail("\"" + shown + "\" is not a number of copies from 1 to 32767");
      settings.copies = static_cast<int>(*copies);
      copiesGiven = true;
      continue;
    }
    const size_t dash = item.find('-');
    const std::optional<long long> from = Whole(Trim(item.substr(0, dash)));
    // A single page is a range of itself, so "7" becomes 7 to 7. "3-5-6" fails because "5-6" is
    // not a whole number.
    const std::optional<long long> to = dash == std::string_view::npos ? from : Whole(Trim(item.substr(dash + 1)));
    if (!from || !to) return fail("\"" + shown + "\" is not a page or a range of pages");
    if (*from < 1 || *to > pageCount || *from > pageCount)
      return fail("\"" + shown + "\" lies outside the document's pages 1 to " + std::to_string(pageCount));
    if (*to < *from) return fail("\"" + shown + "\" ends before it starts");
    // Ranges stay in the order given and are not merged, so "4,1-5" holds page 4 twice.
    settings.ranges.push_back({static_cast<int>(*from), static_cast<int>(*to)});
    if (comma == text.size()) break;
  }
  // Reached with no ranges also when only copies were given: "2x" means two copies of every page.
  if (settings.ranges.empty()) {
    if (pageCount < 1) return fail("the document has no pages");
    settings.ranges.push_back({1, pageCount});
  }
  return settings;
}

std::optional<PrintCommand> ParsePrintCommand(const std::vector<std::string>& args, std::string* error) {
  // Cleared first because PrintCommandLine tells "no printing asked for" from wrong arguments by
  // an empty reason.
  if (error) error->clear();
  if (args.empty() || (args[0] != "-print-to-default" && args[0] != "-print-to")) return std::nullopt;
  const auto fail = [&](const std::string& why) -> std::optional<PrintCommand> {
    if (error) *error = why;
    return std::nullopt;
  };
  PrintCommand command;
  size_t i = 1;
  if (args[0] == "-print-to") {
    if (args.size() < 2 || args[1].empty()) return fail("-print-to needs the name of a printer");
    command.printer = args[1];
    i = 2;
  }
  if (i < args.size() && args[i] == "-print-settings") {
    if (i + 1 >= args.size() || args[i + 1].empty()) return fail("-print-settings needs the pages to print");
    command.settings = args[i + 1];
    i += 2;
  }
  // The checks above keep `i` within the size, so this unsigned subtraction cannot wrap.
  if (args.size() - i != 2) return fail("give the library directory and the document after the options");
  command.library = args[i];
  command.document = args[i + 1];
  if (command.library.empty() || Trim(command.document).empty()) return fail("the library or the document is empty");
  return command;
}

std::optional<size_t> FindDocument(std::string_view document, const std::vector<std::string>& numbers) {
  const std::string_view wanted = Trim(document);
  // "#3" gives index 2. A document number that itself begins with "#" can therefore be reached
  // only by its position.
  if (!wanted.empty() && wanted.front() == '#') {
    const std::optional<long long> position = Whole(wanted.substr(1));
    if (!position || *position < 1 || static_cast<unsigned long long>(*position) > numbers.size()) return std::nullopt;
    return static_cast<size_t>(*position - 1);
  }
  const std::string key = Upper(wanted);
  // With duplicate numbers the first in list order wins.
  for (size_t i = 0; i < numbers.size(); ++i)
    if (Upper(Trim(numbers[i])) == key) return i;
  return std::nullopt;
}

}  // namespace prt
