# cmake -DOUT=file -DPARTS=a;b;c -P JoinFiles.cmake
file(WRITE ${OUT} "")
foreach(part ${PARTS})
    file(READ ${part} text)
    file(APPEND ${OUT} "${text}")
endforeach()
