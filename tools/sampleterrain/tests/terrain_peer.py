#!/usr/bin/python3
"""A sample terrain tile as GDAL reads it, for the sample terrain test.

terrain_peer.py TILE EXPECTED
    Reads TILE with GDAL's DTED driver, checksums verified, and prints one
    line: the driver, the width and height, the geotransform (west edge,
    step, north edge, step) and how many samples differ from EXPECTED, raw
    native 16-bit heights row by row from the north.
"""
import sys

import numpy as np
from osgeo import gdal

gdal.UseExceptions()
gdal.SetConfigOption("GDAL_PAM_ENABLED", "NO")
gdal.SetConfigOption("DTED_VERIFY_CHECKSUM", "YES")


def main():
    tile, expected = sys.argv[1], sys.argv[2]
    ds = gdal.Open(tile)
    heights = ds.GetRasterBand(1).ReadAsArray()
    want = np.fromfile(expected, dtype=np.int16)
    differ = heights.size if want.size != heights.size else int((heights != want.reshape(heights.shape)).sum())
    gt = ds.GetGeoTransform()
    print(ds.GetDriver().ShortName, ds.RasterXSize, ds.RasterYSize,
          "%.12f %.12f %.12f %.12f" % (gt[0], gt[1], gt[3], gt[5]), differ)


if __name__ == "__main__":
    main()
