"""Prints the rows of a UTF-8 CSV file as Python's csv module reads them, as JSON."""
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, delimiter=chr(int(sys.argv[2])), strict=True))
print(json.dumps(rows))
