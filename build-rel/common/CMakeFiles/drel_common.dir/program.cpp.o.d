common/CMakeFiles/drel_common.dir/program.cpp.o: \
 /work/wt/foundation/common/program.cpp /usr/include/stdc-predef.h \
 /work/wt/foundation/common/program.h
