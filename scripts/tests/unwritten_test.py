#!/usr/bin/env python3
"""Tests of the field check: the plugin of tools/fieldcheck on a small record
compiled for the cases, and scripts/unwritten.py on what it finds."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import unwritten  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
PLUGIN_SOURCE = os.path.join(ROOT, "tools", "fieldcheck", "fieldcheck.cpp")

RECORDS_H = r"""
#include <array>
#include <charconv>
#include <condition_variable>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
namespace wq::sim {
struct Spot { int x = 0; int y = 0; };
struct Rec {
  int unwritten = 0;
  int assigned = 0;
  int compound = 0;
  int stepped = 0;
  int by_reference = 0;
  int tied = 0;
  std::vector<int> pushed;
  std::vector<int> iterated;
  int by_constructor;
  int by_pointer_to_member = 0;
  int default_only = 3;
  std::vector<int> default_list = {1, 2};
  int const_read = 0;
  std::map<int, int> mapped;
  std::array<int, 3> cells{};
  std::optional<int> chosen;
  int parsed = 0;
  int forwarded = 0;
  Spot spot;
  std::vector<int> filled_unread;
  int written_unreached = 0;
  std::condition_variable notified;
  std::vector<int> only_emptied;
  std::array<std::vector<int>, 2> lists;
  std::array<int, 2> read_cells{};
  std::array<int, 2> counted{};
  std::array<std::array<std::vector<int>, 2>, 2> grid;
  std::vector<int> erased;
  std::map<int, std::string> by_node;
  int read_in_const() const { return const_read; }
  Rec() : by_constructor(4) {}
  explicit Rec(int) : by_constructor(0) {}
};
struct Plain { int positional = 0; int designated = 0; int left_default = 7; std::vector<int> items; };
template <class T> struct Box { T held{}; T stored{}; void put(T v) { stored = v; } };
}  // namespace wq::sim
"""

RECORDS_CPP = r"""
#include "wq_sim/records.h"
namespace wq::sim {
namespace {
void set(int& v) { v = 2; }
template <class... A> int sum_of(A&&... a) { return (0 + ... + a); }
}  // namespace
void never_called(Rec& r) { r.written_unreached = 1; }
int use(Rec& r, const std::string& s) {
  int sum = r.unwritten;
  r.assigned = 1;
  r.compound += 2;
  ++r.stepped;
  set(r.by_reference);
  std::tie(r.tied, sum) = std::make_tuple(1, 2);
  r.pushed.push_back(3);
  for (int v : r.iterated) sum += v;
  Plain a{1, 2};
  Plain b{.designated = 5};
  sum += a.positional + b.designated + a.left_default + static_cast<int>(a.items.size());
  int Rec::*p = &Rec::by_pointer_to_member;
  sum += r.*p;
  r.mapped[1] = 2;
  r.cells[0] = 1;
  r.chosen = 5;
  std::from_chars(s.data(), s.data() + s.size(), r.parsed);
  sum += sum_of(r.forwarded);
  r.spot.x = 4;
  r.filled_unread.push_back(1);
  r.notified.notify_one();
  r.only_emptied.clear();
  r.lists[1].push_back(2);
  r.counted[1] += 1;
  r.grid[1][0].push_back(4);
  std::erase(r.erased, 3);
  std::map<int, std::string> other{{1, "a"}};
  r.by_node.insert(other.extract(1));
  Box<int> box;
  box.put(3);
  return sum + r.default_only + static_cast<int>(r.default_list.size()) + r.read_in_const() + r.spot.y +
         r.by_constructor + r.mapped.size() + r.cells[1] + *r.chosen + r.parsed + r.assigned + r.compound +
         r.stepped + r.by_reference + r.tied + r.spot.x + r.written_unreached +
         static_cast<int>(r.only_emptied.size()) + static_cast<int>(r.lists[0].size()) + r.read_cells[1] + r.counted[0] + static_cast<int>(r.grid[0][1].size()) +
         static_cast<int>(r.erased.size()) + static_cast<int>(r.by_node.size()) + static_cast<int>(r.pushed.size()) + box.held + box.stored;
}
}  // namespace wq::sim
int main(int argc, char** argv) {
  wq::sim::Rec r;
  return wq::sim::use(r, argc > 1 ? argv[1] : "1");
}
"""

# (member, what the code does to it, whether the check flags it as read and never written)
CASES = [
    ("wq::sim::Rec::unwritten", "read in a function, never written", True),
    ("wq::sim::Rec::assigned", "assigned", False),
    ("wq::sim::Rec::compound", "a compound assignment", False),
    ("wq::sim::Rec::stepped", "++", False),
    ("wq::sim::Rec::by_reference", "bound to a reference parameter", False),
    ("wq::sim::Rec::tied", "std::tie", False),
    ("wq::sim::Rec::pushed", "push_back", False),
    ("wq::sim::Plain::positional", "a positional aggregate initialiser", False),
    ("wq::sim::Plain::designated", "a designated initialiser", False),
    ("wq::sim::Rec::by_constructor", "a constructor's member initialiser", False),
    ("wq::sim::Rec::by_pointer_to_member", "a pointer to member", False),
    ("wq::sim::Rec::mapped", "a map's operator[]", False),
    ("wq::sim::Rec::cells", "an element of a std::array", False),
    ("wq::sim::Rec::chosen", "an optional's operator=", False),
    ("wq::sim::Rec::parsed", "a library's output parameter", False),
    ("wq::sim::Spot::x", "assigned through the record that holds it", False),
    ("wq::sim::Rec::spot", "its member assigned", False),
    ("wq::sim::Box::stored", "assigned in a class template's member", False),
    ("wq::sim::Rec::default_only", "only its default, copied into constructors", True),
    ("wq::sim::Rec::default_list", "only its default list, copied into constructors", True),
    ("wq::sim::Plain::left_default", "only its default, in aggregate initialisations", True),
    ("wq::sim::Plain::items", "left out of aggregate initialisations", True),
    ("wq::sim::Rec::iterated", "only iterated by a range-for", True),
    ("wq::sim::Rec::const_read", "read by a const member function", True),
    ("wq::sim::Rec::forwarded", "passed on through a forwarding reference", True),
    ("wq::sim::Spot::y", "read through the record that holds it", True),
    ("wq::sim::Box::held", "only its default in a class template", True),
    ("wq::sim::Rec::notified", "changed by a library member that is not an accessor", False),
    ("wq::sim::Rec::only_emptied", "only ever cleared", True),
    ("wq::sim::Rec::erased", "only ever erased from by std::erase", True),
    ("wq::sim::Rec::lists", "an element of a std::array filled", False),
    ("wq::sim::Rec::by_node", "a mutator that returns a record", False),
    ("wq::sim::Rec::read_cells", "elements of a std::array only read", True),
    ("wq::sim::Rec::counted", "a compound assignment to an element of a std::array", False),
    ("wq::sim::Rec::grid", "an element of a std::array of std::arrays filled", False),
    ("wq::sim::Rec::written_unreached", "written only by a function the program never reaches", True),
]


def plugin_headers():
    if not shutil.which("g++"):
        return None
    run = subprocess.run(["g++", "-print-file-name=plugin"], capture_output=True, text=True)
    folder = run.stdout.strip()
    return folder if os.path.isfile(os.path.join(folder, "include", "gcc-plugin.h")) else None


@unittest.skipUnless(plugin_headers(), "g++'s plugin headers are not installed (scripts/setup.sh installs them)")
class Plugin(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = cls.root = cls.tmp.name
        os.makedirs(os.path.join(root, "wq_sim"))
        for name, text in (("records.h", RECORDS_H), ("records.cpp", RECORDS_CPP)):
            with open(os.path.join(root, "wq_sim", name), "w", encoding="utf-8") as f:
                f.write(text)
        plugin = os.path.join(root, "fieldcheck.so")
        subprocess.run(["g++", "-shared", "-fPIC", "-fno-rtti", "-O1", f"-I{plugin_headers()}/include",
                        PLUGIN_SOURCE, "-o", plugin], check=True)
        exe = os.path.join(root, "records")
        subprocess.run(["g++", "-std=c++23", "-O0", f"-fplugin={plugin}", "-ffunction-sections",
                        "-Wl,--gc-sections", "-I", root, os.path.join(root, "wq_sim", "records.cpp"), "-o", exe],
                       check=True)
        cls.members = unwritten.merge([unwritten.elf_section(exe)], unwritten.Paths(root),
                                      unwritten.held_symbols(exe))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def member(self, name):
        found = [m for m in self.members.values() if m.name == name]
        self.assertEqual(len(found), 1, f"{name}: {found}")
        return found[0]

    def test_what_counts_as_a_write(self):
        flagged = {m.name for m in unwritten.unwritten(self.members)}
        for name, what, expected in CASES:
            with self.subTest(what, member=name):
                self.assertEqual(name in flagged, expected)

    def test_a_member_is_named_by_its_declaration(self):
        m = self.member("wq::sim::Rec::unwritten")
        self.assertEqual((m.component, m.path, m.line), ("wq_sim", "wq_sim/records.h", 14))
        self.assertEqual(m.read_at, "wq_sim/records.cpp:10")

    def test_a_list_filled_and_never_read(self):
        # A condition variable is only ever changed (notified, waited on).
        self.assertEqual([m.name for m in unwritten.unread(self.members)],
                         ["wq::sim::Rec::filled_unread", "wq::sim::Rec::notified"])


class Merge(unittest.TestCase):
    def test_the_units_lines_merge_by_member_and_keep_the_game_s_own(self):
        with tempfile.TemporaryDirectory() as root:
            for path in ("wq_sim/a.h", "wq_hud/tests/t.h", "tools/relay/r.h", "wq_hud/b.cpp"):
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                open(os.path.join(root, path), "w").close()
            # Another checkout's path (an object the compiler cache served) names the same file.
            first = (b"P\t0\t/elsewhere/wq_sim/a.h\nP\t1\t/elsewhere/wq_hud/b.cpp\nP\t2\t/x/wq_hud/tests/t.h\n"
                     b"P\t3\t/x/tools/relay/r.h\nP\t4\t/usr/include/c++/12/bits/stl_vector.h\n"
                     b"D\t0\t0:3\twq::sim::A::x\nD\t1\t2:1\twq::hud::T::y\nD\t2\t3:1\twq::test_relay::R::z\n"
                     b"D\t3\t4:1\tstd::_Vector_base::_M_impl\n"
                     b"F\t_ZN2wq3hud4drawEv\nN\t0\tR2\t1:9\nN\t1\tR1\t-\nN\t2\tR1\t-\nN\t3\tR1\t-\n"
                     b"F\t_ZN2wq3hud6unusedEv\nN\t0\tW1\t1:20\n")
            second = (b"P\t0\t" + root.encode() + b"/wq_sim/a.h\nP\t1\t" + root.encode() + b"/wq_hud/b.cpp\n"
                      b"D\t0\t0:3\twq::sim::A::x\nF\t-\nN\t0\tW1\t1:4\n")
            held = {"_ZN2wq3hud4drawEv"}
            members = unwritten.merge([first, second], unwritten.Paths(root), held)
            self.assertEqual(list(members), [("wq::sim::A::x", "wq_sim/a.h", 3)])
            m = members[("wq::sim::A::x", "wq_sim/a.h", 3)]
            self.assertEqual((m.counts["R"], m.counts["W"]), (2, 1))
            self.assertEqual((m.read_at, m.written_at), ("wq_hud/b.cpp:9", "wq_hud/b.cpp:4"))
            self.assertEqual(unwritten.unwritten(members), [])
            # Without the variable's initialiser, only the function the executable does not hold writes it.
            members = unwritten.merge([first], unwritten.Paths(root), held)
            self.assertEqual([m.name for m in unwritten.unwritten(members)], ["wq::sim::A::x"])


class Allow(unittest.TestCase):
    def test_the_list_against_the_allow_file(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "allow.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("# a comment\nwq::sim::A::kept  set by the reader's table\n"
                        "wq::sim::A::now_written  a constant of its record\n"
                        "wq::sim::A::gone  filled by its record's bulk read\nwq::sim::A::bare\n"
                        "wq::sim::Figures::*  a constant of its record\nwq::sim::Spent::*  a constant of its record\n")
            allow, offences = unwritten.read_allow(path)
            self.assertEqual(offences, ["allow.txt:5: wq::sim::A::bare has no reason (a qualified name, two "
                                        "spaces, then why nothing in the game writes it)"])

            def member(name, **counts):
                m = unwritten.Member(name, "wq_sim/a.h", 1)
                m.counts.update(counts)
                return (name, m.path, m.line), m

            members = dict([member("wq::sim::A::kept", R=1), member("wq::sim::A::new_one", R=2),
                            member("wq::sim::A::now_written", R=1, W=1), member("wq::sim::Figures::reach", R=1),
                            member("wq::sim::Figures::speed", R=3), member("wq::sim::Spent::left", R=1, W=2)])
            offences = unwritten.compare(unwritten.unwritten(members), allow, members)
            self.assertEqual(len(offences), 4, offences)
            self.assertTrue(offences[0].startswith("wq_sim: wq::sim::A::new_one (wq_sim/a.h:1) is read and never "
                                                   "written by the game"), offences[0])
            self.assertEqual(offences[1], "wq::sim::A::gone is read nowhere now: its line in "
                                          "scripts/unwritten_allow.txt goes")
            self.assertEqual(offences[2], "wq::sim::A::now_written is written now: its line in "
                                          "scripts/unwritten_allow.txt goes")
            self.assertEqual(offences[3], "wq::sim::Spent::* is written now: its line in "
                                          "scripts/unwritten_allow.txt goes")


if __name__ == "__main__":
    unittest.main()
