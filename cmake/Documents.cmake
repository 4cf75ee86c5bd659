# The documents that go with the plug-ins wherever they are installed or
# packaged, laid out as in the source tree, so that the README's links hold
# there too: the README, the licence and the change log at the top, and what
# the README links to (the method reference, the platforms with their
# install notes, the design, verification and performance notes with their
# pictures, the examples) in docs/ and examples/ beside it.
set(QP_TOP_DOCUMENTS README.md LICENSE CHANGELOG.md)
set(QP_LINKED_DOCUMENTS docs/methods.md docs/platforms.md docs/design.md
  docs/verification.md docs/performance.md docs/cluster.md docs/records.svg
  docs/performance.png)
set(QP_EXAMPLES examples/tour.bas examples/paths.txt examples/cities.csv)

# Installs them under `destination`.
function(qp_install_documents destination)
  list(TRANSFORM QP_TOP_DOCUMENTS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE top)
  list(TRANSFORM QP_LINKED_DOCUMENTS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE docs)
  list(TRANSFORM QP_EXAMPLES PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE examples)
  install(FILES ${top} DESTINATION ${destination})
  install(FILES ${docs} DESTINATION ${destination}/docs)
  install(FILES ${examples} DESTINATION ${destination}/examples)
endfunction()
