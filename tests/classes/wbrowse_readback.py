"""The table that the row browse's cell edits wrote (tests/classes/wbrowse_test.cpp,
EditedCellsAreWrittenToTheTable), read back with dbfread, a reader independent
of the runtime: the accepted edits are in the fields, the refused ones left
theirs as the fixture had them."""
import datetime
import sys

from dbfread import DBF

table = DBF(sys.argv[1], encoding="latin-1", load=True)
first = table.records[0]
expected = {
    "NAME": "Edited",  # dbfread strips the padding
    "N5": 777,
    "BORN": datetime.date(1980, 1, 2),  # "99/99/99" was refused
    "N10_2": 1234567.89,  # "abc" was refused
}
failed = [f"{name}: {first[name]!r}, expected {value!r}" for name, value in expected.items() if first[name] != value]
for line in failed:
    print(line)
print(f"{len(expected) - len(failed)} passed, {len(failed)} failed")
sys.exit(1 if failed else 0)
