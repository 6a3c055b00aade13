#!/usr/bin/python3
"""Writes the seed corpus of the DTED fuzz target into fuzz/seeds/dted (run
from anywhere, with Debian's interpreter for GDAL and numpy):

    /usr/bin/python3 fuzz/seeds/make_terrain_seeds.py

A DTED level 0 tile made by GDAL (at 80N, where it is 121 rows by 21
columns), and copies cut short or with one header field broken.
"""
import os
import tempfile

import numpy as np
from osgeo import gdal, osr

gdal.UseExceptions()
gdal.SetConfigOption("GDAL_PAM_ENABLED", "NO")

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "dted")

# User header field offsets.
LATITUDE, LATITUDE_INTERVAL, COLUMNS, ROWS = 12, 24, 47, 51
HEADER = 3428


def gdal_tile():
    rows, cols = 121, 21
    south = np.arange(rows)[::-1][:, None]
    h = -40 + 7 * south + 3 * np.arange(cols)[None, :]
    h[60, 5] = -32767                                  # void
    h[61:64, 9] = 500                                  # a step for the repair rule
    with tempfile.TemporaryDirectory() as tmp:
        tif = os.path.join(tmp, "t.tif")
        ds = gdal.GetDriverByName("GTiff").Create(tif, cols, rows, 1, gdal.GDT_Int16)
        lat_step, lon_step = 1.0 / (rows - 1), 1.0 / (cols - 1)
        ds.SetGeoTransform([11 - lon_step / 2, lon_step, 0, 81 + lat_step / 2, 0, -lat_step])
        srs = osr.SpatialReference()
        srs.ImportFromEPSG(4326)
        ds.SetProjection(srs.ExportToWkt())
        ds.GetRasterBand(1).WriteArray(h.astype(np.int16))
        ds = None
        out = os.path.join(tmp, "n80.dt0")
        gdal.Translate(out, tif, format="DTED")
        with open(out, "rb") as f:
            return f.read()


def patched(data, at, field):
    return data[:at] + field + data[at + len(field):]


def main():
    os.makedirs(OUT, exist_ok=True)
    tile = gdal_tile()
    seeds = {
        "gdal-n80.DT1": tile,
        "cut-in-data.DT1": tile[: len(tile) // 2],
        "header-only.DT1": tile[:HEADER],
        "cut-in-header.DT1": tile[:100],
        "one-row.DT1": patched(tile, ROWS, b"0001"),
        "columns-9999.DT1": patched(tile, COLUMNS, b"9999"),
        "one-column-more.DT1": patched(tile, COLUMNS, b"0022"),
        "interval-0.DT1": patched(tile, LATITUDE_INTERVAL, b"0000"),
        "origin-95N.DT1": patched(tile, LATITUDE, b"0950000N"),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
