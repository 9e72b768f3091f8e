# The result file whole.plt with the line at time 0.6 of x's data set
# replaced by $1, written to DK_res.plt.
awk -v line="$1" '/^DataSet:/ { s = $2 == "x" } s && /^0.6,/ { print line; next } { print }' whole.plt > DK_res.plt
