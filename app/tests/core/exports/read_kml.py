"""Prints the features of a KML file as GDAL's two KML drivers read them, as JSON."""
import json
import sys

from osgeo import gdal

gdal.UseExceptions()


def read(path, driver):
    ds = gdal.OpenEx(path, gdal.OF_VECTOR, allowed_drivers=[driver])
    layers = []
    for i in range(ds.GetLayerCount()):
        layer = ds.GetLayer(i)
        features = []
        for feature in layer:
            geometry = feature.GetGeometryRef()
            points = []
            kind = None
            if geometry is not None:
                kind = geometry.GetGeometryName()
                points = [list(geometry.GetPoint(j)) for j in range(geometry.GetPointCount())]
            fields = {}
            for key in feature.keys():
                value = feature.GetField(key)
                fields[key] = value if value is None or isinstance(value, (int, float, str)) else str(value)
            features.append({"fields": fields, "geometry": kind, "points": points})
        layers.append({"name": layer.GetName(), "features": features})
    return layers


result = {driver: read(sys.argv[1], driver) for driver in ("LIBKML", "KML")}
print(json.dumps(result))
