#Ptolemy Plot file
#IntervalSize=2
TitleText: Ball

DataSet: time
0, 0
1, 1
DataSet: h
0, 1
1, 0
DataSet: ball.x
0, 0.5
1, 0.25
