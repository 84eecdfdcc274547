# Empty dependencies file for drel_platform.
# This may be replaced when dependencies are built.
