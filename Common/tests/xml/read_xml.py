#!/usr/bin/python3
"""Reads an XML file with Python's xml.etree and prints every element in
document order as "E<TAB>tag", each followed by its attributes in file order
as "A<TAB>name<TAB>value as hexadecimal UTF-8"."""
import sys
import xml.etree.ElementTree as ET

for element in ET.parse(sys.argv[1]).getroot().iter():
    print("E\t" + element.tag)
    for name, value in element.attrib.items():
        print("A\t%s\t%s" % (name, value.encode("utf-8").hex()))
