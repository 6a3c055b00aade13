#!/usr/bin/python3
"""Terrain tiles written and read back by GDAL, for the terrain tests.

terrain_peer.py dted DIR        DIR/e011/n47.DT1: a DTED level 1 tile at
                                47N 11E made by gdal_translate -of DTED
terrain_peer.py srtm DIR SIZE [LAT LON]
                                DIR/N47E011.SRTMGL3.hgt.zip (SIZE 1201) or
                                DIR/N46E010.SRTMGL1.hgt.zip (SIZE 3601), or
                                the tile at LAT LON (north, east):
                                gdal_translate -of SRTMHGT, then zip
terrain_peer.py lowres DIR      DIR/W020N40.SRTMGL30.dem.zip: 6000 x 4800
                                big-endian heights of the 30 arc-second tile
                                (first entry) with EHdr header and projection
                                files for GDAL
terrain_peer.py sample RASTER   reads "latitude longitude" lines and prints
                                the bilinear height of each, by numpy over
                                the grid GDAL reads (voids below -9000 as 0)
Each command prints the GDAL path of the raster it wrote. Zipped rasters
are read through /vsizip/, so GDAL reads the very archive the tile reads.
"""
import os
import subprocess
import sys

import numpy as np
from osgeo import gdal, osr

gdal.UseExceptions()
gdal.SetConfigOption("GDAL_PAM_ENABLED", "NO")


def wgs84():
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(4326)
    return srs.ExportToWkt()


def geotiff(path, heights, west, north, interval):
    """heights[0] is the northern row; samples sit on the pixel centres."""
    rows, cols = heights.shape
    ds = gdal.GetDriverByName("GTiff").Create(path, cols, rows, 1, gdal.GDT_Int16)
    ds.SetGeoTransform([west - interval / 2, interval, 0, north + interval / 2, 0, -interval])
    ds.SetProjection(wgs84())
    ds.GetRasterBand(1).WriteArray(heights)
    ds = None


def relief(rows, cols, seed, noise=True):
    """Rising to the north in every column (no two neighbours equal, so the
    DTED reader's step repair leaves it alone), with hills across and
    heights below sea level in the south; noise makes every cell differ
    (the large grids go without, to zip quickly)."""
    south = np.arange(rows)[::-1][:, None]            # row index from the south
    across = (400 * np.sin(np.arange(cols) / 97.0))[None, :].astype(np.int64)
    heights = -300 + 3 * south + across
    if noise:
        heights = heights + np.random.default_rng(seed).integers(0, 3, size=(rows, cols))
    return heights


def dted(out):
    n = 1201
    h = relief(n, n, 1)
    # A void row: a run of voids down a column would meet the reader's step
    # repair, which GDAL does not have.
    h[100, 700:705] = -32767
    os.makedirs(os.path.join(out, "e011"), exist_ok=True)
    tif = os.path.join(out, "dted.tif")
    geotiff(tif, h.astype(np.int16), 11.0, 48.0, 1.0 / (n - 1))
    path = os.path.join(out, "e011", "n47.DT1")
    gdal.Translate(path, tif, format="DTED")
    os.remove(tif)
    return path


def srtm(out, size, origin=None):
    lat, lon = origin if origin else ((47, 11) if size == 1201 else (46, 10))
    product = "SRTMGL3" if size == 1201 else "SRTMGL1"
    h = relief(size, size, size, noise=size == 1201)
    if size == 1201:
        h += np.random.default_rng(size).integers(-50, 50, size=(size, size))
    h[size // 3, size // 2] = -32768                   # SRTM void
    tif = os.path.join(out, "srtm.tif")
    geotiff(tif, h.astype(np.int16), float(lon), float(lat + 1), 1.0 / (size - 1))
    name = "N%02dE%03d" % (lat, lon)
    hgt = os.path.join(out, name + ".hgt")
    gdal.Translate(hgt, tif, format="SRTMHGT")
    os.remove(tif)
    archive = os.path.join(out, "%s.%s.hgt.zip" % (name, product))
    subprocess.run(["zip", "-q", "-j", archive, hgt], check=True)
    os.remove(hgt)
    return "/vsizip/%s/%s.hgt" % (archive, name)


def lowres(out):
    rows, cols, interval = 6000, 4800, 30.0 / 3600.0
    h = relief(rows, cols, 30, noise=False)
    h[10, 10] = -9999
    dem = os.path.join(out, "W020N40.DEM")
    h.astype(">i2").tofile(dem)
    # The tile's first sample (south-west) is the origin -10, -20, so the
    # northern row's centres lie at -10 + 5999 intervals.
    hdr = os.path.join(out, "W020N40.HDR")
    with open(hdr, "w") as f:
        f.write("BYTEORDER M\nLAYOUT BIL\nNROWS %d\nNCOLS %d\nNBANDS 1\nNBITS 16\nPIXELTYPE SIGNEDINT\n"
                "ULXMAP -20\nULYMAP %.15f\nXDIM %.15f\nYDIM %.15f\n"
                % (rows, cols, -10 + (rows - 1) * interval, interval, interval))
    prj = os.path.join(out, "W020N40.PRJ")
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(4326)
    srs.MorphToESRI()
    with open(prj, "w") as f:
        f.write(srs.ExportToWkt())
    archive = os.path.join(out, "W020N40.SRTMGL30.dem.zip")
    subprocess.run(["zip", "-q", "-j", "-1", archive, dem, hdr, prj], check=True)
    for path in (dem, hdr, prj):
        os.remove(path)
    return "/vsizip/%s/W020N40.DEM" % archive


def sample(raster):
    ds = gdal.Open(raster)
    grid = ds.GetRasterBand(1).ReadAsArray().astype(np.float64)
    grid[grid < -9000] = 0
    gt = ds.GetGeoTransform()
    rows, cols = grid.shape
    for line in sys.stdin:
        if not line.strip():
            continue
        lat, lon = (float(v) for v in line.split())
        # Fractional pixel-centre position, row counted from the north.
        x = (lon - gt[0]) / gt[1] - 0.5
        y = (lat - gt[3]) / gt[5] - 0.5
        x0 = min(int(np.floor(x)), cols - 2)
        y0 = min(int(np.floor(y)), rows - 2)
        tx, ty = x - x0, y - y0
        top = grid[y0, x0] * (1 - tx) + grid[y0, x0 + 1] * tx
        bottom = grid[y0 + 1, x0] * (1 - tx) + grid[y0 + 1, x0 + 1] * tx
        print("%.9f" % (top * (1 - ty) + bottom * ty))


def main():
    command = sys.argv[1]
    if command == "dted":
        print(dted(sys.argv[2]))
    elif command == "srtm":
        origin = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else None
        print(srtm(sys.argv[2], int(sys.argv[3]), origin))
    elif command == "lowres":
        print(lowres(sys.argv[2]))
    elif command == "sample":
        sample(sys.argv[2])
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
