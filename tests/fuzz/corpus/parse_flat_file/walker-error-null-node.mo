model E Real o3 = Code(algopithm x :=  class ;); end E;
