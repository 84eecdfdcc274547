# Empty dependencies file for drel_common.
# This may be replaced when dependencies are built.
