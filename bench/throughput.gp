# Throughput against needle length: gnuplot -e "data='DATA'; out='PNG'" bench/throughput.gp
set terminal pngcairo size 900,560 font ",11" noenhanced
set output out
set title "Forward search on 64 MiB of CP932 text, needle found near the end"
set xlabel "needle length (bytes)"
set ylabel "throughput (MB/s)"
set logscale x 2
set logscale y 10
set xrange [0.85:75]
set xtics (1, 2, 3, 4, 8, 16, 64)
set key outside right top
set grid
plot data using 1:2 with linespoints lw 2 title "Q_InStrB", \
     data using 1:3 with linespoints lw 2 title "memmem", \
     data using 1:4 with linespoints lw 2 title "std Horspool", \
     data using 1:5 with linespoints lw 2 title "Q_InStr", \
     data using 1:6 with linespoints lw 2 title "walk, folded", \
     data using 1:7 with linespoints lw 2 title "Q_InStrComp", \
     data using 1:8 with linespoints lw 2 title "walk, exact"
